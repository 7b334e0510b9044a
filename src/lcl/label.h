#pragma once
// A text label over QLabel; the caption is shown as plain text, blanks and
// line breaks included.

#include <QLabel>
#include <string>

namespace lcl {

class TLabel : public QLabel {
 public:
  explicit TLabel(QWidget* parent = nullptr);

  std::string Caption() const { return text().toStdString(); }
  void SetCaption(const std::string& value) { setText(QString::fromStdString(value)); }
};

}  // namespace lcl
