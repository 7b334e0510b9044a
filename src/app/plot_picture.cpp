#include "app/plot_picture.h"

#include <cmath>
#include <memory>

namespace kestrava {

namespace {

// target takes font's attributes at scale times its height.
void AssignScaled(lcl::TFont& target, const lcl::TFont& font, int scale) {
  target.Assign(font);
  target.SetHeight(font.Height() * scale);
}

void CopyAxes(const TPlotPanel& from, TPlotPanel& to, int scale) {
  // Bounds widest first, so the panel repairs no empty range on the way.
  to.SetXScaleLog(from.XScaleLog());
  to.SetYScaleLog(from.YScaleLog());
  to.SetXMin(std::min(from.XMin(), to.XMin()));
  to.SetXMax(from.XMax());
  to.SetXMin(from.XMin());
  to.SetYMin(std::min(from.YMin(), to.YMin()));
  to.SetYMax(from.YMax());
  to.SetYMin(from.YMin());
  to.SetXInterval(from.XInterval());
  to.SetYInterval(from.YInterval());
  to.SetYInverted(from.YInverted());
  to.SetXMarks(from.XMarks());
  to.SetYMarks(from.YMarks());
  AssignScaled(to.XMarksFont(), from.XMarksFont(), scale);
  AssignScaled(to.YMarksFont(), from.YMarksFont(), scale);
  to.SetOnXMarksWrite(from.OnXMarksWrite());
  to.SetOnYMarksWrite(from.OnYMarksWrite());
  to.SetXLabel(from.XLabel());
  to.SetYLabel(from.YLabel());
}

// The points as stored (logarithms on logarithmic axes), given back as values.
long double StoredValue(long double stored, bool log) { return log ? std::pow(10.0L, stored) : stored; }

}  // namespace

QImage PlotPicture(const TPlotPanel& panel, int scale) {
  if (scale <= 1) return panel.PlotBMP().Image().copy();
  TPlotPanel copy(nullptr);
  copy.Freeze(true);
  copy.SetBounds(0, 0, panel.Width() * scale, panel.Height() * scale);
  AssignScaled(copy.Font(), panel.Font(), scale);
  copy.SetColor(panel.Color());
  copy.SetBevelOuter(panel.BevelOuter());
  copy.SetBevelInner(panel.BevelInner());
  copy.SetBevelWidth(panel.BevelWidth() * scale);
  copy.SetBackColor(panel.BackColor());
  copy.SetGridColor(panel.GridColor());
  copy.SetMargin(panel.Margin() * scale);
  copy.SetPlotMode(panel.PlotMode());
  copy.SetPlotPen(panel.PlotPen());
  copy.PlotPen().SetWidth(panel.PlotPen().Width() * scale);
  copy.SetTitle(panel.Title());
  CopyAxes(panel, copy, scale);
  for (int layer = 0; layer < kLayerCount; ++layer) {
    const std::vector<Txyc>& points = panel.LayerPoints(layer);
    // Element 0 is the panel's placeholder.
    for (std::size_t i = 1; i < points.size(); ++i)
      copy.AddXY(StoredValue(points[i].X, panel.XScaleLog()), StoredValue(points[i].Y, panel.YScaleLog()),
                 points[i].Color, layer);
  }
  copy.Replot();
  return copy.PlotBMP().Image().copy();
}

}  // namespace kestrava
