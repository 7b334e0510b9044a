#include "app/interpretation_plots.h"

#include <algorithm>
#include <cmath>

#include "app/plot_setup.h"
#include "commands/interpretation_command.h"
#include "axes/plot_axes.h"
#include "lcl/bitmap.h"
#include "plotpanel/axis_steps.h"
#include "plotpanel/point_mapping.h"

namespace kestrava {

namespace {

// The panel enlarges an interval too small for its size when it is
// written, so the panel takes its real size first.
void SetUpCommon(TPlotPanel& p, const QRect& bounds) {
  p.SetBackColor(0xFFFFFF);
  p.SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
  p.SetMargin(12);
  p.SetGridColor(0x808080);
  p.XMarksFont().SetName("Times New Roman");
  p.XMarksFont().SetSize(8);
  p.YMarksFont().SetName("Times New Roman");
  p.YMarksFont().SetSize(8);
  p.SetXMarks(true);
  p.SetYMarks(true);
}

// The profile is narrow, and a start model may reach far up the resistivity
// axis: the decades are written only as densely as their texts allow.
constexpr int kLabelGap = 4;

void SpacedDecadeMarkText(lcl::TCustomPanel* sender, long double value, std::string& text, lcl::TFont& font,
                          bool& handled) {
  text = DecadeMarkText(value, kLargestPlainProfileDecade);
  handled = true;
  const auto* panel = dynamic_cast<const TPlotPanel*>(sender);
  if (panel == nullptr) return;
  lcl::TBitmap measure;
  measure.Canvas().SetFont(font);
  const PointMapping map = panel->Mapping();
  std::vector<AxisLabel> marks;
  for (const DecadeMark& mark : LogXMarkDecades(panel->XMin(), panel->XMax())) {
    if (!mark.written) continue;
    const std::string markText = DecadeMarkText(mark.value, kLargestPlainProfileDecade);
    marks.push_back({static_cast<int>(std::lround(std::log10(static_cast<double>(mark.value)))),
                     map.ColumnOfValue(mark.value), markText, measure.Canvas().TextWidth(markText)});
  }
  const int rank = static_cast<int>(std::lround(std::log10(static_cast<double>(value))));
  const std::vector<AxisLabel> kept = SpacedLabels(std::move(marks), kLabelGap);
  if (std::none_of(kept.begin(), kept.end(), [rank](const AxisLabel& l) { return l.rank == rank; })) text.clear();
}

}  // namespace

std::vector<AxisLabel> SpacedLabels(std::vector<AxisLabel> marks, int gap) {
  std::sort(marks.begin(), marks.end(), [](const AxisLabel& a, const AxisLabel& b) { return a.position < b.position; });
  const auto fits = [gap](const std::vector<AxisLabel>& labels) {
    for (std::size_t i = 1; i < labels.size(); ++i) {
      // Written as the panel writes them: from position − width / 2.
      const long long rightOfLeft = labels[i - 1].position - labels[i - 1].width / 2 + labels[i - 1].width;
      const long long leftOfRight = labels[i].position - labels[i].width / 2;
      if (leftOfRight - rightOfLeft < gap) return false;
    }
    return true;
  };
  for (std::size_t step = 1; step <= marks.size(); ++step) {
    std::vector<AxisLabel> kept;
    const int s = static_cast<int>(step);
    for (const AxisLabel& mark : marks)
      if ((mark.rank % s + s) % s == 0) kept.push_back(mark);
    if (!kept.empty() && fits(kept)) return kept;
  }
  // Not even one in so many fits apart: the middle one alone.
  if (marks.empty()) return marks;
  return {marks[marks.size() / 2]};
}

// Depth grows downward: a linear axis from 0 at the top, inverted, so the
// marks read 0 at the top and the bottom depth at the bottom.
TPlotPanel* CreateProfilePlot(QWidget* owner, const QRect& bounds) {
  auto* panel = new TPlotPanel(owner);
  TPlotPanel& p = *panel;
  p.Freeze(true);
  SetUpCommon(p, bounds);
  p.SetXLabel("resistivity, ohm.m");
  p.SetYLabel("depth, m");
  p.SetXScaleLog(true);
  // The right margin is narrow: "10000" there would be cut to "1000".
  p.SetOnXMarksWrite(SpacedDecadeMarkText);
  p.SetYInverted(true);
  p.PlotPen().SetWidth(2);
  p.SetPlotMode(pmLine);
  p.SetTitle("Model profile");
  ClearProfiles(p);
  p.Freeze(false);
  return panel;
}

void ClearProfiles(TPlotPanel& p) {
  const bool frozen = p.Frozen();
  p.Freeze(true);
  p.ClearAllData();
  p.SetXMin(1);
  p.SetXMax(1000);
  p.SetYMin(0);
  p.SetYMax(100);
  p.SetYInterval(20);
  p.Freeze(frozen);
}

TPlotPanel* CreateScanPlot(QWidget* owner, const QRect& bounds) {
  auto* panel = new TPlotPanel(owner);
  TPlotPanel& p = *panel;
  p.Freeze(true);
  SetUpCommon(p, bounds);
  p.SetXLabel("number of layers");
  p.SetYLabel("RMS, % (log)");
  p.SetXMin(0);
  p.SetXMax(kMaxLayers + 1);
  p.SetXInterval(1);
  // Layer counts are whole numbers from 1 to kMaxLayers; the axis ends carry no count.
  p.SetOnXMarksWrite([](lcl::TCustomPanel*, long double value, std::string& text, lcl::TFont&, bool& handled) {
    const long double count = std::nearbyint(value);
    text = count >= 1 && count <= kMaxLayers ? std::to_string(static_cast<int>(count)) : std::string();
    handled = true;
  });
  p.PlotPen().SetWidth(12);
  p.SetPlotMode(pmBar);
  p.SetTitle("Suggest layers");
  ClearScan(p);
  p.Freeze(false);
  return panel;
}

void ClearScan(TPlotPanel& p) {
  const bool frozen = p.Frozen();
  p.Freeze(true);
  p.ClearAllData();
  p.SetOnYMarksWrite(nullptr);
  p.SetYMin(0);
  p.SetYMax(10);
  p.SetYInterval(2);
  p.Freeze(frozen);
}

void ShowProfiles(TPlotPanel& panel, const TLayerModel* start, const TLayerModel* fitted, const TLayerModel* smooth,
                  std::optional<double> doi, double nearSurface) {
  const bool layered = start != nullptr || fitted != nullptr;
  const double bottom = layered ? ProfileBottom({start, fitted}) : ProfileBottom({smooth});
  std::vector<double> resistivities;
  for (const TLayerModel* model : {start, fitted, smooth}) {
    if (model == nullptr) continue;
    for (int layer = 1; layer <= model->LayerCount(); ++layer) resistivities.push_back(model->Resistivity(layer));
  }
  panel.Freeze(true);
  panel.ClearAllData();
  const AxisRange x = DecadesHolding(resistivities, {1, 1000});
  // The upper bound first: whatever the panel repairs on the way, the lower
  // bound then lands below it.
  panel.SetXMax(x.high);
  panel.SetXMin(LogAxisLowerBound(x.low));
  panel.SetYMin(0);
  panel.SetYMax(bottom);
  panel.SetYInterval(bottom / 5);
  // Two lines to a pixel row (of the plot as last drawn, its size kept)
  // leave no gap.
  const int rows = std::max(panel.PlotHeight(), 100);
  auto shade = [&](double from, double to) {
    const int lines = static_cast<int>(std::ceil(2 * rows * (to - from) / bottom)) + 1;
    for (int i = 0; i < lines; ++i) {
      const double depth = from + (to - from) * i / (lines - 1);
      panel.JoinXY(panel.XMin(), depth, panel.XMax(), depth, kDoiShadeColor, kDoiShadeLayer);
    }
  };
  if (doi && *doi < bottom) shade(*doi, bottom);
  if (nearSurface > 0) shade(0, std::min(nearSurface, bottom));
  const std::pair<const TLayerModel*, std::pair<int, std::uint32_t>> lines[] = {
      {start, {kStartProfileLayer, kCalculatedColor}},
      {fitted, {kFittedProfileLayer, kFittedProfileColor}},
      {smooth, {kSmoothProfileLayer, kSmoothModelColor}}};
  for (const auto& [model, style] : lines) {
    if (model == nullptr) continue;
    for (const auto& [rho, depth] : ProfileSteps(*model, bottom)) {
      panel.AddXY(rho, std::min(depth, bottom), style.second, style.first);
      if (depth >= bottom) break;
    }
  }
  panel.Freeze(false);
}

// RMS values of different counts often lie decades apart, so the bars
// stand on a logarithmic scale: each is drawn as its height in decades above
// a floor on a linear axis (bars grow from the axis' 0), and the marks are
// rewritten as the RMS values they stand for, written so that a near-zero
// RMS reads as one ("1e-13", not a row of zeros cut by the margin).
void ShowScan(TPlotPanel& panel, const LayerScan& scan) {
  std::vector<double> rms;
  for (const LayerCountFit& fit : scan.fits) rms.push_back(fit.rmsPercent);
  const RmsBarAxis axis = RmsBarAxisHolding(rms);
  panel.Freeze(true);
  panel.ClearAllData();
  panel.SetOnYMarksWrite([floorDecade = axis.floorDecade](lcl::TCustomPanel*, long double value, std::string& text,
                                                          lcl::TFont&, bool& handled) {
    text = FormatReadable(Decade(floorDecade + static_cast<int>(std::lround(static_cast<double>(value)))), 2);
    handled = true;
  });
  panel.SetYMin(0);
  panel.SetYMax(axis.decades);
  panel.SetYInterval(axis.markStep);
  panel.SetXMin(0);
  panel.SetXMax(kMaxLayers + 1);
  panel.SetXInterval(1);
  for (const LayerCountFit& fit : scan.fits) {
    const bool suggested = fit.layerCount == scan.suggestedLayerCount;
    const double height = fit.rmsPercent > 0 ? std::log10(fit.rmsPercent) - axis.floorDecade : 0;
    panel.AddXY(fit.layerCount, height, suggested ? kSuggestedBarColor : kScanBarColor,
                suggested ? kSuggestedBarLayer : kScanBarLayer);
  }
  panel.Freeze(false);
}

}  // namespace kestrava
