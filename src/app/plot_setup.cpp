#include "app/plot_setup.h"

#include "axes/plot_axes.h"
#include "commands/curve_colours.h"
#include "plotpanel/mark_text.h"

#include <cmath>
#include <vector>

namespace kestrava {

namespace {

// Marks up to 10 000 fit the margin beside the axes' ends.
constexpr long double kLargestPlainDecade = 10000;

}  // namespace

// Kept in this order: the panel repairs bounds as they are written (a bound
// not beyond the other moves the other), so the order decides the values on
// the way; and what happens inside Freeze reaches the screen only once.
TPlotPanel* CreateSoundingPlot(QWidget* owner) {
  auto* panel = new TPlotPanel(owner);
  TPlotPanel& p = *panel;
  p.SetBackColor(0xFFFFFF);
  p.SetTop(3);
  p.SetLeft(3);
  p.SetWidth(520);
  p.SetHeight(360);
  p.SetMargin(20);
  p.SetAnchors(lcl::akTop | lcl::akLeft | lcl::akRight | lcl::akBottom);
  p.PlotPen().SetWidth(5);
  p.SetGridColor(0x808080);
  p.SetXLabel("AB/2, meter");
  p.SetYLabel("apparent resistivity, ohm.m");
  p.SetXMarks(true);
  p.SetYMarks(true);
  p.SetXScaleLog(true);
  p.SetYScaleLog(true);
  p.SetXMin(kAB2Axis.low);
  p.SetXMax(kAB2Axis.high);
  p.SetYMin(kApparentResistivityAxis.low);
  p.SetYMax(kApparentResistivityAxis.high);
  p.SetVisible(true);
  p.Freeze(true);
  p.ClearAllData();
  p.SetXInterval(100);
  p.SetYInterval(100);
  p.PlotPen().SetColor(kCalculatedColor);
  p.SetPlotMode(pmDot);
  p.RefreshLayer(1);
  p.RefreshLayer(2);
  p.XMarksFont().SetName("Times New Roman");
  p.XMarksFont().SetSize(9);
  p.YMarksFont().SetName("Times New Roman");
  p.YMarksFont().SetSize(9);
  p.SetTitle("Plot of apparent resistivity as a function of AB/2");
  // The decades of the standard axes read as the panel writes them; only
  // widened axes need the short form.
  p.SetOnXMarksWrite(DecadeMarks(kLargestPlainDecade));
  p.SetOnYMarksWrite(DecadeMarks(kLargestPlainDecade));
  p.Freeze(false);
  return panel;
}

std::string DecadeMarkText(long double decade, long double largestPlain) {
  const bool plain = decade > 0.01L && decade <= largestPlain;
  return FormatMarkText(decade, plain ? MarkPattern::kPlain : MarkPattern::kExponent, LocaleDecimalSeparator());
}

TWriteAxisEvt DecadeMarks(long double largestPlain) {
  return [largestPlain](lcl::TCustomPanel*, long double value, std::string& text, lcl::TFont&, bool& handled) {
    text = DecadeMarkText(value, largestPlain);
    handled = true;
  };
}

long double LogAxisLowerBound(double decade) {
  return decade >= 1 ? decade : static_cast<long double>(decade) * (1 - 1e-15L);
}

void SoundingPlotAdapter::Extent::Add(double value) {
  low = std::min(low, value);
  high = std::max(high, value);
}

void SoundingPlotAdapter::ClearData(int layer) {
  panel_.ClearData(layer);
  x_.at(static_cast<std::size_t>(layer)) = {};
  y_.at(static_cast<std::size_t>(layer)) = {};
  FitAxes();
}

void SoundingPlotAdapter::AddXY(long double x, long double y, std::uint32_t color, int layer) {
  panel_.AddXY(x, y, color, layer);
  // A point at or below 0 on either axis stays off the plot however wide.
  const auto showable = [](long double v) { return v > 0 && std::isfinite(static_cast<double>(v)); };
  if (!showable(x) || !showable(y)) return;
  const std::size_t index = static_cast<std::size_t>(LayerIndex(layer));
  x_[index].Add(static_cast<double>(x));
  y_[index].Add(static_cast<double>(y));
  if (x < panel_.XMin() || x > panel_.XMax() || y < panel_.YMin() || y > panel_.YMax()) FitAxes();
}

void SoundingPlotAdapter::JoinXY(long double x1, long double y1, long double x2, long double y2,
                                 std::uint32_t color, int layer) {
  panel_.JoinXY(x1, y1, x2, y2, color, layer);
}

void SoundingPlotAdapter::FitAxes() {
  std::vector<double> xs, ys;
  for (std::size_t layer = 0; layer < x_.size(); ++layer) {
    xs.insert(xs.end(), {x_[layer].low, x_[layer].high});  // an empty layer's are infinite: left out
    ys.insert(ys.end(), {y_[layer].low, y_[layer].high});
  }
  const AxisRange x = LogAxisHolding(kAB2Axis, xs);
  const AxisRange y = LogAxisHolding(kApparentResistivityAxis, ys);
  const long double xMin = LogAxisLowerBound(x.low);
  const long double yMin = LogAxisLowerBound(y.low);
  if (xMin == panel_.XMin() && x.high == panel_.XMax() && yMin == panel_.YMin() && y.high == panel_.YMax()) return;
  // Every range holds the standard one, so the bounds can be written in
  // any order without the panel repairing an empty range on the way.
  const bool frozen = panel_.Frozen();
  panel_.Freeze(true);
  panel_.SetXMin(xMin);
  panel_.SetXMax(x.high);
  panel_.SetYMin(yMin);
  panel_.SetYMax(y.high);
  panel_.Freeze(frozen);
}

}  // namespace kestrava
