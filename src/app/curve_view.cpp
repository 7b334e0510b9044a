#include "app/curve_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace kestrava {

CurveView::CurveView(QWidget* parent) : QWidget(parent) {
  setMouseTracking(false);
  setToolTip(QString::fromUtf8(
      "Measured points (red; hollow: left out of the fits), the fitted curve (blue), the smooth model's "
      "(orange), points corrected for their segment's factor (green) and outliers (purple square); the strip "
      "underneath: each point's misfit. Click a point to leave it out of the fits or take it in again; "
      "double-click elsewhere for a larger view"));
}

void CurveView::SetContent(CurveContent content) {
  content_ = std::move(content);
  update();
}

void CurveView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintCurve(painter, content_, Geometry());
}

void CurveView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  if (const std::optional<int> point = CurvePointAt(Geometry(), event->position()); point && pointClicked)
    pointClicked(*point);
}

// The press before it has toggled a point it hit; a double click there is
// a second toggle, not a request for the window.
void CurveView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
  if (const std::optional<int> point = CurvePointAt(Geometry(), event->position())) {
    if (pointClicked) pointClicked(*point);
    return;
  }
  if (enlargeRequested) enlargeRequested();
}

}  // namespace kestrava
