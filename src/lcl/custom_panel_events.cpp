// The panel's events for the program: mouse, focus, size, hints and the
// popup menu, raised from Qt's events.

#include "lcl/custom_panel.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace lcl {

void TCustomPanel::RaiseMouse(const TMouseEvent& handler, QMouseEvent& event, TShiftState extra) {
  TMouseButton button;
  if (!handler || !ToMouseButton(event.button(), button)) return;
  const QPoint at = event.position().toPoint();
  handler(this, button, ShiftStateOf(event) | extra, at.x(), at.y());
}

// The panel takes its mouse events: none reaches the control below it.
void TCustomPanel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) leftPressed_ = true;
  RaiseMouse(onMouseDown_, *event, 0);
}

void TCustomPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const bool click = leftPressed_ && rect().contains(event->position().toPoint());
    leftPressed_ = false;
    if (click && onClick_) onClick_(this);
  }
  RaiseMouse(onMouseUp_, *event, 0);
}

// Qt sends the second press of a double click as this event alone; it makes
// no click of its own when released.
void TCustomPanel::mouseDoubleClickEvent(QMouseEvent* event) {
  RaiseMouse(onMouseDown_, *event, ssDouble);
  if (event->button() == Qt::LeftButton && onDblClick_) onDblClick_(this);
}

void TCustomPanel::mouseMoveEvent(QMouseEvent* event) {
  if (!onMouseMove_) return;
  const QPoint at = event->position().toPoint();
  onMouseMove_(this, ShiftStateOf(*event), at.x(), at.y());
}

void TCustomPanel::SetOnMouseMove(TMouseMoveEvent handler) {
  onMouseMove_ = std::move(handler);
  // Qt reports moves without a button held only to widgets that ask.
  if (onMouseMove_) setMouseTracking(true);
}

void TCustomPanel::contextMenuEvent(QContextMenuEvent* event) {
  if (popupMenu_ == nullptr) {
    event->ignore();  // the parent's menu, if it has one
    return;
  }
  popupMenu_->popup(event->globalPos());
}

bool TCustomPanel::Holds(const QWidget* widget) const { return widget != nullptr && (widget == this || isAncestorOf(widget)); }

void TCustomPanel::FocusMoved(QWidget* from, QWidget* to) {
  const bool was = Holds(from), is = Holds(to);
  if (!was && is && onEnter_) onEnter_(this);
  if (was && !is && onExit_) onExit_(this);
}

bool TCustomPanel::ShowHint() const {
  if (parentShowHint_) {
    const auto* parent = dynamic_cast<const TCustomPanel*>(parentWidget());
    return parent != nullptr && parent->ShowHint();
  }
  return showHint_;
}

void TCustomPanel::SetShowHint(bool value) {
  showHint_ = value;
  parentShowHint_ = false;
}

bool TCustomPanel::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::ToolTip:
      if (ShowHint() && !hint_.empty()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), QString::fromStdString(hint_), this);
      } else {
        QToolTip::hideText();
      }
      return true;
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
    case QEvent::LayoutRequest: {
      const bool handled = QWidget::event(event);
      FitChildren();
      return handled;
    }
    default: return QWidget::event(event);
  }
}

}  // namespace lcl
