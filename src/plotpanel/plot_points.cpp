// TPlotPanel: scales, the mapping of points to pixels, drawing one point,
// the replay of all points and the copies that bring them to the screen.

#include "plotpanel/pixel_math.h"
#include "plotpanel/plot_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kestrava {

namespace {

// Below this a value on a logarithmic axis is stored as log10(1e-50) = −50,
// far outside any useful range, so it is simply cut off.
constexpr long double kLogFloor = 1e-50L;

lcl::TRect Intersect(const lcl::TRect& a, const lcl::TRect& b) {
  const lcl::TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                     std::min(a.Bottom, b.Bottom)};
  return r.IsEmpty() ? lcl::TRect{} : r;
}

// The pixels a line from `a` to `b` may touch with a pen `penWidth` wide.
// The whole width counts, however wide: a pen wider than the pixel range
// still paints the picture from an end point clamped far outside it.
lcl::TRect LineArea(lcl::TPoint a, lcl::TPoint b, int penWidth) {
  const std::int64_t pad = std::abs(std::int64_t{penWidth}) + 1;
  return {ClampPixel(std::min(a.X, b.X) - pad), ClampPixel(std::min(a.Y, b.Y) - pad),
          ClampPixel(std::int64_t{std::max(a.X, b.X)} + pad + 1),
          ClampPixel(std::int64_t{std::max(a.Y, b.Y)} + pad + 1)};
}

}  // namespace

void TPlotPanel::UpdateScales() {
  using I = std::int64_t;
  plotWidth_ = ClampPixel(I{Width()} - (I{leftMargin_} + rightMargin_));
  plotHeight_ = ClampPixel(I{Height()} - (I{topMargin_} + bottomMargin_));
  // The zero-range test looks at the bounds before the logarithmic repairs.
  if (xMax_ - xMin_ == 0) xMax_ += 2e-16L;
  if (yMax_ - yMin_ == 0) yMax_ += 3e-16L;
  if (xScaleLog_) {
    if (!(xMax_ > 0)) xMax_ = 1;
    if (!(xMin_ > 0)) xMin_ = 0.1L;
    xScale_ = SafeScale(plotWidth_, std::log10(xMax_) - std::log10(xMin_));
  } else {
    xScale_ = SafeScale(plotWidth_, xMax_ - xMin_);
  }
  if (yScaleLog_) {
    if (!(yMax_ > 0)) yMax_ = 1;
    if (!(yMin_ > 0)) yMin_ = 0.1L;
    yScale_ = SafeScale(plotHeight_, std::log10(yMax_) - std::log10(yMin_));
  } else {
    yScale_ = SafeScale(plotHeight_, yMax_ - yMin_);
  }
}

PointMapping TPlotPanel::Mapping() const {
  PointMapping map;
  map.xLog = xScaleLog_;
  map.yLog = yScaleLog_;
  map.xLower = xScaleLog_ ? std::log10(xMin_) : xMin_;
  map.yLower = yScaleLog_ ? std::log10(yMin_) : yMin_;
  map.xScale = xScale_;
  map.yScale = yScale_;
  map.x0 = leftMargin_;
  map.yb = ClampPixel(std::int64_t{Height()} - bottomMargin_);
  map.yInverted = yInverted_;
  map.yMax = yMax_;
  return map;
}

long double TPlotPanel::StoredX(long double X) const { return xScaleLog_ ? std::log10(X > 0 ? X : kLogFloor) : X; }

long double TPlotPanel::StoredY(long double Y) const { return yScaleLog_ ? std::log10(Y > 0 ? Y : kLogFloor) : Y; }

void TPlotPanel::AddXY(long double X, long double Y, lcl::TColor Color, int Layer) {
  X = StoredX(X);
  Y = StoredY(Y);
  const int layer = LayerIndex(Layer);
  if (pointCount_[layer] == 1) startNewLine_ = true;
  layerPoints_[layer].push_back({X, Y, Color});
  pointCount_[layer] += 1;
  PlotPoint(Color, layer, X, Y);
  ShowDrawn();
}

void TPlotPanel::JoinXY(long double X1, long double Y1, long double X2, long double Y2, lcl::TColor Color,
                        int Layer) {
  const PointJoin join{StoredX(X1), StoredY(Y1), StoredX(X2), StoredY(Y2), Color};
  layerJoins_[LayerIndex(Layer)].push_back(join);
  PlotJoin(join);
  ShowDrawn();
}

void TPlotPanel::ShowDrawn() {
  if (frozen_) return;
  if (ChainComplete()) {
    CopyPlotToScreen(Intersect(touched_, innerRect_));
  } else {
    CopyPlotToScreen(innerRect_);
    MarkChainComplete();
  }
}

void TPlotPanel::PlotPoint(lcl::TColor Color, int Layer, long double X, long double Y) {
  lcl::TCanvas& canvas = dataBmp_->Canvas();
  // The pen lends its width and style; the point brings its colour.
  canvas.SetPen(*plotPen_);
  canvas.Pen().SetColor(Color);
  CommitDrawn(DrawPointShape(canvas, Layer, X, Y, Color));
}

void TPlotPanel::PlotJoin(const PointJoin& join) {
  lcl::TCanvas& canvas = dataBmp_->Canvas();
  // Thin and solid whatever the points' pen: a join must not hide the dots.
  lcl::TPen pen;
  pen.SetColor(join.Color);
  canvas.SetPen(pen);
  const PointMapping map = Mapping();
  PixelSegment segment;
  lcl::TRect area;
  if (ClipToPixelRange(map.x0 + RoundHalfEven(map.U(join.X1)), RoundHalfEven(map.yb - map.V(join.Y1)),
                       map.x0 + RoundHalfEven(map.U(join.X2)), RoundHalfEven(map.yb - map.V(join.Y2)), segment)) {
    canvas.MoveTo(segment.from.X, segment.from.Y);
    canvas.LineTo(segment.to.X, segment.to.Y);
    area = LineArea(segment.from, segment.to, 1);
  }
  CommitDrawn(area);
}

void TPlotPanel::CommitDrawn(const lcl::TRect& drawn) {
  touched_ = Intersect(drawn, plotRect_);
  if (frozen_) {
    chainComplete_ = false;  // DataBMP now differs from PlotBMP
    return;
  }
  CopyDataToPlot(ChainComplete() ? touched_ : plotRect_);
}

lcl::TRect TPlotPanel::DrawPointShape(lcl::TCanvas& canvas, int layer, long double X, long double Y,
                                      lcl::TColor color) {
  const PointMapping map = Mapping();
  const int penWidth = plotPen_->Width();
  switch (plotMode_) {
    case pmDot: {
      const lcl::TRect dot = DotRect(map, X, Y, penWidth, layer == kShrunkDotLayer);
      canvas.Brush().SetColor(color);
      canvas.FillRect(dot);
      canvas.Brush().SetColor(backColor_);
      return dot;
    }
    case pmLine: {
      const long double u = map.U(X), v = map.V(Y);
      lcl::TRect area;
      if (startNewLine_) {
        canvas.MoveTo(map.Column(X), map.Row(Y));
        startNewLine_ = false;
      } else {
        // From the previous point of the layer, rounded only now, to this one.
        PixelSegment segment;
        if (ClipToPixelRange(RoundHalfEven(lastPixelX_[layer]), RoundHalfEven(lastPixelY_[layer]),
                             map.x0 + RoundHalfEven(u), RoundHalfEven(map.yb - v), segment)) {
          canvas.MoveTo(segment.from.X, segment.from.Y);
          canvas.LineTo(segment.to.X, segment.to.Y);
          area = LineArea(segment.from, segment.to, penWidth);
        }
      }
      lastPixelX_[layer] = map.x0 + u;
      lastPixelY_[layer] = map.yb - v;
      return area;
    }
    case pmBar: {
      // From the row of the transformed value 0 (y = 0 linear, y = 1 logarithmic).
      const int column = map.Column(X);
      const int base = ClampPixel(std::int64_t{map.yb} - RoundPixel((0 - map.yLower) * map.yScale));
      const int row = map.Row(Y);
      canvas.MoveTo(column, base);
      canvas.LineTo(column, row);
      return LineArea({column, base}, {column, row}, penWidth);
    }
  }
  return {};
}

void TPlotPanel::ReplayPoints() {
  // No point copies itself on the way; one copy follows the whole replay.
  struct RestoreFrozen {
    bool& frozen;
    bool was;
    ~RestoreFrozen() { frozen = was; }
  } restore{frozen_, frozen_};
  frozen_ = true;
  for (int layer = 0; layer < kLayerCount; ++layer) {
    for (const PointJoin& join : layerJoins_[layer]) PlotJoin(join);
    if (pointCount_[layer] <= 1) continue;
    startNewLine_ = true;
    // Indexed, and bounded by the array too, so the loop stays sound
    // whatever the counts say.
    const auto& points = layerPoints_[layer];
    const std::size_t end = std::min<std::size_t>(static_cast<std::size_t>(pointCount_[layer]), points.size());
    for (std::size_t i = 1; i < end; ++i) PlotPoint(points[i].Color, layer, points[i].X, points[i].Y);
  }
}

bool TPlotPanel::ChainComplete() const { return chainComplete_ && chainSize_ == size(); }

void TPlotPanel::MarkChainComplete() {
  chainComplete_ = true;
  chainSize_ = size();
}

void TPlotPanel::CopyDataToPlot(const lcl::TRect& area) {
  plotBmp_->Canvas().CopyRect(area, dataBmp_->Canvas(), area);
}

void TPlotPanel::CopyPlotToScreen(const lcl::TRect& area) { Canvas().CopyRect(area, plotBmp_->Canvas(), area); }

}  // namespace kestrava
