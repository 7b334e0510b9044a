#include "app/interpretation_plots.h"

#include <algorithm>
#include <cmath>

namespace kestrava {

namespace {

// 1, 2 or 5 times a power of ten, not below value (> 0).
double RoundUp125(double value) {
  const double decade = std::pow(10.0, std::floor(std::log10(value)));
  for (double step : {1.0, 2.0, 5.0, 10.0})
    if (step * decade >= value) return step * decade;
  return 10 * decade;
}

void SetUpCommon(TPlotPanel& p, int left, int top, int width, int height) {
  p.SetBackColor(0xFFFFFF);
  p.SetBounds(left, top, width, height);
  p.SetMargin(8);
  p.SetGridColor(0x808080);
  p.XMarksFont().SetName("Times New Roman");
  p.XMarksFont().SetSize(8);
  p.YMarksFont().SetName("Times New Roman");
  p.YMarksFont().SetSize(8);
  p.SetXMarks(true);
  p.SetYMarks(true);
}

}  // namespace

std::vector<std::pair<double, double>> ProfileSteps(const TLayerModel& model, double bottomDepth) {
  std::vector<std::pair<double, double>> corners;
  double top = 0;
  for (int layer = 1; layer <= model.LayerCount(); ++layer) {
    const double rho = model.Resistivity(layer);
    const double bottom = layer < model.LayerCount() ? top + model.Thickness(layer) : bottomDepth;
    corners.emplace_back(rho, top);
    corners.emplace_back(rho, bottom);
    top = bottom;
  }
  return corners;
}

double ProfileBottom(const std::vector<const TLayerModel*>& models) {
  double deepest = 0;
  for (const TLayerModel* model : models) {
    if (model == nullptr) continue;
    double top = 0;
    for (int layer = 1; layer < model->LayerCount(); ++layer) top += model->Thickness(layer);
    deepest = std::max(deepest, top);
  }
  return deepest > 0 ? RoundUp125(1.5 * deepest) : 100;
}

// Depth grows downward: a linear axis from 0 at the top, inverted, so the
// marks read 0 at the top and the bottom depth at the bottom.
TPlotPanel* CreateProfilePlot(QWidget* owner) {
  auto* panel = new TPlotPanel(owner);
  TPlotPanel& p = *panel;
  p.Freeze(true);
  SetUpCommon(p, 0, 0, 10, 10);
  p.SetXLabel("resistivity, ohm.m");
  p.SetYLabel("depth, m");
  p.SetXScaleLog(true);
  p.SetXMin(1);
  p.SetXMax(1000);
  p.SetYInverted(true);
  p.SetYMin(0);
  p.SetYMax(100);
  p.SetYInterval(20);
  p.PlotPen().SetWidth(2);
  p.SetPlotMode(pmLine);
  p.SetTitle("Model profile");
  p.Freeze(false);
  return panel;
}

TPlotPanel* CreateScanPlot(QWidget* owner) {
  auto* panel = new TPlotPanel(owner);
  TPlotPanel& p = *panel;
  p.Freeze(true);
  SetUpCommon(p, 0, 0, 10, 10);
  p.SetXLabel("number of layers");
  p.SetYLabel("RMS, %");
  p.SetXMin(1);
  p.SetXMax(8);
  p.SetXInterval(1);
  p.SetYMin(0);
  p.SetYMax(10);
  p.SetYInterval(2);
  p.PlotPen().SetWidth(12);
  p.SetPlotMode(pmBar);
  p.SetTitle("Suggest layers");
  p.Freeze(false);
  return panel;
}

void ShowProfiles(TPlotPanel& panel, const TLayerModel* start, const TLayerModel* fitted) {
  const double bottom = ProfileBottom({start, fitted});
  double low = 0, high = 0;
  for (const TLayerModel* model : {start, fitted}) {
    if (model == nullptr) continue;
    for (int layer = 1; layer <= model->LayerCount(); ++layer) {
      const double rho = model->Resistivity(layer);
      low = low == 0 ? rho : std::min(low, rho);
      high = std::max(high, rho);
    }
  }
  panel.Freeze(true);
  panel.ClearAllData();
  if (high > 0) {
    const double xMin = std::pow(10.0, std::floor(std::log10(low)));
    const double xMax = std::max(std::pow(10.0, std::ceil(std::log10(high))), 10 * xMin);
    panel.SetXMax(xMax);
    panel.SetXMin(xMin);
  }
  panel.SetYMin(0);
  panel.SetYMax(bottom);
  panel.SetYInterval(bottom / 5);
  const std::pair<const TLayerModel*, std::pair<int, std::uint32_t>> lines[] = {
      {start, {kStartProfileLayer, kStartProfileColor}}, {fitted, {kFittedProfileLayer, kFittedProfileColor}}};
  for (const auto& [model, style] : lines) {
    if (model == nullptr) continue;
    for (const auto& [rho, depth] : ProfileSteps(*model, bottom))
      panel.AddXY(rho, depth, style.second, style.first);
  }
  panel.Freeze(false);
}

void ShowScan(TPlotPanel& panel, const LayerScan& scan) {
  double highest = 0;
  for (const LayerCountFit& fit : scan.fits) highest = std::max(highest, fit.rmsPercent);
  const double top = RoundUp125(std::max(highest * 1.1, 0.1));
  panel.Freeze(true);
  panel.ClearAllData();
  panel.SetYMin(0);
  panel.SetYMax(top);
  panel.SetYInterval(top / 5);
  for (const LayerCountFit& fit : scan.fits) {
    const bool suggested = fit.layerCount == scan.suggestedLayerCount;
    panel.AddXY(fit.layerCount, fit.rmsPercent, suggested ? kSuggestedBarColor : kScanBarColor,
                suggested ? kSuggestedBarLayer : kScanBarLayer);
  }
  panel.Freeze(false);
}

}  // namespace kestrava
