#pragma once
// A status bar of text panels over QStatusBar. Every panel but the last has
// the width it is given; the last one takes the rest of the bar.

#include <QStatusBar>
#include <memory>
#include <string>
#include <vector>

class QLabel;

namespace lcl {

class TStatusPanel {
 public:
  explicit TStatusPanel(QLabel* label) : label_(label) {}

  std::string Text() const;
  void SetText(const std::string& value);
  int Width() const { return width_; }
  void SetWidth(int value);

 private:
  friend class TStatusBar;
  void Place(bool last);

  QLabel* label_;
  int width_ = 50;
  bool last_ = true;
};

class TStatusBar : public QStatusBar {
 public:
  explicit TStatusBar(QWidget* parent = nullptr);

  int PanelCount() const { return static_cast<int>(panels_.size()); }
  // Throws std::out_of_range for a panel that does not exist.
  TStatusPanel& Panels(int i);
  TStatusPanel& AddPanel(int width = 50);

 private:
  std::vector<std::unique_ptr<TStatusPanel>> panels_;
};

}  // namespace lcl
