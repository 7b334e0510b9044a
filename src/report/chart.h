#pragma once
// A small x-y chart for printed pages and exported pictures: a frame, the
// grid, marks and axis labels around a plot rectangle, on logarithmic or
// linear axes. The layout is plain geometry (ChartLayout), so tests and
// callers know where a value lands without painting.
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <string>

namespace kestrava {

struct ChartAxis {
  double low = 1;
  double high = 10;
  bool log = true;
  bool downward = false;  // values grow downward (depth): low at the top
  std::string label;
};

class ChartLayout {
 public:
  // The plot rectangle within box, leaving room for the title above and the
  // marks and labels beside, all sized by fontPixels (the text height).
  ChartLayout(const QRectF& box, double fontPixels, ChartAxis x, ChartAxis y);

  const QRectF& Box() const { return box_; }
  const QRectF& Plot() const { return plot_; }
  const ChartAxis& X() const { return x_; }
  const ChartAxis& Y() const { return y_; }
  double FontPixels() const { return fontPixels_; }

  // Where a value lands; values outside the axes land outside the plot.
  double Column(double x) const;
  double Row(double y) const;
  QPointF Map(double x, double y) const { return {Column(x), Row(y)}; }

 private:
  QRectF box_;
  QRectF plot_;
  double fontPixels_;
  ChartAxis x_;
  ChartAxis y_;
};

// The frame, grid lines, marks, axis labels and title; the points and lines
// come after, clipped by the caller to Plot().
void PaintChartFrame(QPainter& painter, const ChartLayout& layout, const std::string& title);

// A font in the report's face whose em is `units` of painter's coordinates,
// fractions included, whatever the resolution of the device.
QFont ChartFont(const QPainter& painter, double units, bool bold = false);

// The text of a mark: "0.1", "1", "1000", "1e6".
std::string MarkText(double value);

// A step for a linear axis from 0 to high with about five marks: 1, 2 or 5
// times a power of ten.
double LinearStep(double high);

}  // namespace kestrava
