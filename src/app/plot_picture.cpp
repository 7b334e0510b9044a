#include "app/plot_picture.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace kestrava {

namespace {

void CopyAxes(const TPlotPanel& from, TPlotPanel& to) {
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
  to.XMarksFont().Assign(from.XMarksFont());
  to.YMarksFont().Assign(from.YMarksFont());
  to.SetOnXMarksWrite(from.OnXMarksWrite());
  to.SetOnYMarksWrite(from.OnYMarksWrite());
  to.SetXLabel(from.XLabel());
  to.SetYLabel(from.YLabel());
}

// The points as stored (logarithms on logarithmic axes), given back as values.
long double StoredValue(long double stored, bool log) { return log ? std::pow(10.0L, stored) : stored; }

// PlotBMP holds the picture at the panel's own coordinates, and its first
// columns and rows, under the bevel, are never drawn: white. The picture is
// what lies inside the bevel, in device pixels.
QImage InnerPicture(const TPlotPanel& panel) {
  const lcl::TRect inner = panel.InnerRect();
  const int s = panel.PlotBMP().Scale();
  QImage picture =
      panel.PlotBMP().Image().copy(inner.Left * s, inner.Top * s, inner.Width() * s, inner.Height() * s);
  picture.setDevicePixelRatio(1);
  return picture;
}

}  // namespace

QImage PlotPicture(const TPlotPanel& panel, int scale) {
  scale = std::max(scale, 1);
  if (scale == panel.PlotBMP().Scale()) return InnerPicture(panel);
  // The same panel, laid out in the same logical pixels, drawn at scale
  // device pixels per pixel: the picture at 1× in every line and text
  // position, only finer.
  TPlotPanel copy(nullptr);
  copy.Freeze(true);
  copy.SetDeviceScale(scale);
  copy.SetBounds(0, 0, panel.Width(), panel.Height());
  copy.Font().Assign(panel.Font());
  copy.SetColor(panel.Color());
  copy.SetBevelOuter(panel.BevelOuter());
  copy.SetBevelInner(panel.BevelInner());
  copy.SetBevelWidth(panel.BevelWidth());
  copy.SetBackColor(panel.BackColor());
  copy.SetGridColor(panel.GridColor());
  copy.SetMargin(panel.Margin());
  copy.SetPlotMode(panel.PlotMode());
  copy.SetPlotPen(panel.PlotPen());
  copy.SetTitle(panel.Title());
  CopyAxes(panel, copy);
  for (int layer = 0; layer < kLayerCount; ++layer) {
    // The joins (the lines of a segment's points) before the points, as
    // the panel replays them.
    for (const PointJoin& join : panel.LayerJoins(layer))
      copy.JoinXY(StoredValue(join.X1, panel.XScaleLog()), StoredValue(join.Y1, panel.YScaleLog()),
                  StoredValue(join.X2, panel.XScaleLog()), StoredValue(join.Y2, panel.YScaleLog()), join.Color, layer);
    const std::vector<Txyc>& points = panel.LayerPoints(layer);
    // Element 0 is the panel's placeholder.
    for (std::size_t i = 1; i < points.size(); ++i)
      copy.AddXY(StoredValue(points[i].X, panel.XScaleLog()), StoredValue(points[i].Y, panel.YScaleLog()),
                 points[i].Color, layer);
  }
  copy.Replot();
  return InnerPicture(copy);
}

}  // namespace kestrava
