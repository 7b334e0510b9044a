#include "lcl/status_bar.h"

#include <QLabel>
#include <stdexcept>

namespace lcl {

std::string TStatusPanel::Text() const { return label_->text().toStdString(); }

void TStatusPanel::SetText(const std::string& value) { label_->setText(QString::fromStdString(value)); }

void TStatusPanel::SetWidth(int value) {
  width_ = value;
  Place(last_);
}

void TStatusPanel::Place(bool last) {
  last_ = last;
  if (last) {
    label_->setMinimumWidth(width_);
    label_->setMaximumWidth(QWIDGETSIZE_MAX);
  } else {
    label_->setFixedWidth(width_);
  }
}

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent) { setSizeGripEnabled(false); }

TStatusPanel& TStatusBar::Panels(int i) {
  if (i < 0 || i >= PanelCount())
    throw std::out_of_range("status panel " + std::to_string(i) + " does not exist");
  return *panels_[i];
}

TStatusPanel& TStatusBar::AddPanel(int width) {
  if (!panels_.empty()) {
    // The last panel so far stops stretching and keeps its own width.
    TStatusPanel& previous = *panels_.back();
    removeWidget(previous.label_);
    insertWidget(PanelCount() - 1, previous.label_, 0);
    previous.label_->show();
    previous.Place(false);
  }
  auto* label = new QLabel(this);
  label->setTextFormat(Qt::PlainText);
  addWidget(label, 1);
  panels_.push_back(std::make_unique<TStatusPanel>(label));
  panels_.back()->width_ = width;
  panels_.back()->Place(true);
  return *panels_.back();
}

}  // namespace lcl
