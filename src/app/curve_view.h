#pragma once
// The curve view on the Interpretation page's results tabs, and the same in
// a window of its own: a click on a point asks to toggle whether the fits
// use it; a double click away from the points asks for the larger window.

#include "app/curve_picture.h"

#include <QWidget>
#include <functional>

namespace kestrava {

class CurveView : public QWidget {
 public:
  explicit CurveView(QWidget* parent = nullptr);

  void SetContent(CurveContent content);
  const CurveContent& Content() const { return content_; }
  // Where everything stands at the view's present size.
  CurveGeometry Geometry() const { return LayOutCurve(content_, size()); }

  // Called with the point's 1-based number.
  std::function<void(int)> pointClicked;
  std::function<void()> enlargeRequested;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  CurveContent content_;
};

}  // namespace kestrava
