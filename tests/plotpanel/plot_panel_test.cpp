// The panel as a whole: what a new panel holds, what property writes store
// and repair, which writes redraw, and the operations on layers.

#include "plot_test_support.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

using namespace kestrava;
using plot_test::PanelHost;
using plot_test::RedrawCounter;

// PointCount and the stored list must agree for every layer after any mix of adding and clearing.
// Tests call it last, so a count that drifts from its list shows up whichever operation caused it.
void ExpectLayersConsistent(const TPlotPanel& panel) {
  for (int layer = 0; layer < kLayerCount; ++layer)
    EXPECT_EQ(static_cast<std::size_t>(panel.PointCount(layer)), panel.LayerPoints(layer).size()) << layer;
}

TEST(PlotPanel, ANewPanelHasItsDefaultsAndHasDrawnItself) {
  PanelHost host;
  TPlotPanel& panel = host.panel();
  EXPECT_EQ(panel.Width(), 300);
  EXPECT_EQ(panel.Height(), 200);
  EXPECT_EQ(panel.parentWidget(), &host.parent());
  EXPECT_EQ(panel.Caption(), " ");
  EXPECT_EQ(panel.BackColor(), lcl::clWhite);
  EXPECT_EQ(panel.GridColor(), lcl::clSilver);
  EXPECT_EQ(panel.Margin(), 15);
  EXPECT_EQ(panel.PlotMode(), pmLine);
  EXPECT_EQ(panel.XMin(), 0);
  EXPECT_EQ(panel.XMax(), 10);
  EXPECT_EQ(panel.YMin(), -1);
  EXPECT_EQ(panel.YMax(), 1);
  EXPECT_EQ(panel.XInterval(), 1);
  EXPECT_EQ(panel.YInterval(), 1);
  EXPECT_FALSE(panel.XScaleLog() || panel.YScaleLog() || panel.YInverted() || panel.XMarks() || panel.YMarks());
  EXPECT_FALSE(panel.LayerOption());
  EXPECT_TRUE(panel.Title().empty() && panel.XLabel().empty() && panel.YLabel().empty());
  EXPECT_FALSE(panel.OnXMarksWrite() || panel.OnYMarksWrite());
  EXPECT_FALSE(panel.Frozen());
  EXPECT_FALSE(panel.StartNewLine());
  EXPECT_EQ(panel.PlotPen().Width(), 1);
  // An empty layer counts 1, not 0: entry 0 is taken from the start, and the first point added
  // lands at index 1. Other tests read their points from [1] on for that reason.
  for (int layer = 0; layer < kLayerCount; ++layer) EXPECT_EQ(panel.PointCount(layer), 1);
  ExpectLayersConsistent(panel);

  // The constructor's redraw laid out the plot and sized both bitmaps.
  EXPECT_EQ(panel.PlotRect(), lcl::Rect(15, 15, 285, 185));
  // InnerRect leaves 2 pixels free on every side. PlotBMP is as large as its right and bottom
  // edges, 298 × 198, not as its width of 296, so panel and bitmap coordinates coincide without an
  // offset.
  EXPECT_EQ(panel.InnerRect(), lcl::Rect(2, 2, 298, 198));
  EXPECT_EQ(panel.PlotBMP().Width(), 298);
  EXPECT_EQ(panel.PlotBMP().Height(), 198);
  EXPECT_EQ(panel.DataBMP().Width(), 300);
  EXPECT_EQ(panel.DataBMP().Height(), 200);
  // Grid lines stand 27 pixels apart from column 15, so column 110 lies between those at 96 and
  // 123, and row 60 between 15 and 100: the pixel shows the bare background.
  EXPECT_EQ(panel.PlotBMP().Canvas().Pixels(110, 60), lcl::clWhite);
  EXPECT_EQ(panel.PlotBMP().Canvas().Pixels(15, 15), lcl::clSilver) << "the frame";
}

TEST(PlotPanel, ABoundWrittenPastTheOtherPushesTheOtherAlong) {
  struct Row {
    const char* name;
    void (*write)(TPlotPanel&);
    long double xMin, xMax, yMin, yMax;
  };
  // A bound that reaches or passes its opposite moves that one to a unit beyond itself. XMin 10
  // meets XMax 10, so XMax becomes 11; XMax -5 drags XMin from 0 to -6. Equality already counts as
  // a collision. All four bounds are listed, so a write that leaks into the other axis fails as
  // well.
  const Row rows[] = {
      {"XMin 10 with XMax 10", [](TPlotPanel& p) { p.SetXMin(10); }, 10, 11, -1, 1},
      {"XMax -5 with XMin 0", [](TPlotPanel& p) { p.SetXMax(-5); }, -6, -5, -1, 1},
      {"YMin 1 with YMax 1", [](TPlotPanel& p) { p.SetYMin(1); }, 0, 10, 1, 2},
      {"YMax -3 with YMin -1", [](TPlotPanel& p) { p.SetYMax(-3); }, 0, 10, -4, -3},
      {"XMin below XMax stays alone", [](TPlotPanel& p) { p.SetXMin(4); }, 4, 10, -1, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new panel for each row, since a pushed bound would otherwise become the starting point of
    // the next row.
    PanelHost host;
    row.write(host.panel());
    EXPECT_EQ(host.panel().XMin(), row.xMin);
    EXPECT_EQ(host.panel().XMax(), row.xMax);
    EXPECT_EQ(host.panel().YMin(), row.yMin);
    EXPECT_EQ(host.panel().YMax(), row.yMax);
  }
}

TEST(PlotPanel, AZeroIntervalIsStoredAsOne) {
  PanelHost host;
  TPlotPanel& panel = host.panel();
  panel.SetXInterval(0);
  panel.SetYInterval(0);
  EXPECT_EQ(panel.XInterval(), 1);
  EXPECT_EQ(panel.YInterval(), 1);
  // 2.5 is exact in binary and far wider than the smallest spacing a redraw accepts, so it must
  // come back unchanged.
  panel.SetXInterval(2.5L);
  EXPECT_EQ(panel.XInterval(), 2.5L);
}

TEST(PlotPanel, LayerOptionAndTheEventsAreStoredWithoutARedraw) {
  PanelHost host;
  TPlotPanel& panel = host.panel();
  RedrawCounter redraws(panel);
  panel.SetLayerOption(true);
  EXPECT_FALSE(panel.LayerOption());
  panel.SetLayerOption(false);
  // The counter occupies the X marks event, so the handler tried here is the Y one; replacing the
  // X handler would stop the counting.
  panel.SetOnYMarksWrite([](lcl::TCustomPanel*, long double, std::string&, lcl::TFont&, bool&) {});
  EXPECT_EQ(redraws.events(), 0);
  EXPECT_TRUE(panel.OnYMarksWrite());

  panel.SetTitle("T");
  EXPECT_EQ(redraws.events(), 11) << "any other write redraws: one event per mark 0 … 10";
}

TEST(PlotPanel, FontsAndPenAreCopiedIntoThePanelsOwnObjects) {
  PanelHost host;
  TPlotPanel& panel = host.panel();
  RedrawCounter redraws(panel);
  // The address is kept to show that the write fills the existing font object. References handed
  // out earlier by XMarksFont() stay valid.
  lcl::TFont* own = &panel.XMarksFont();
  lcl::TFont font;
  font.SetName("Courier New");
  font.SetHeight(-20);
  panel.SetXMarksFont(font);
  EXPECT_EQ(&panel.XMarksFont(), own);
  EXPECT_EQ(panel.XMarksFont().Name(), "Courier New");
  EXPECT_EQ(panel.XMarksFont().Height(), -20);
  EXPECT_EQ(redraws.events(), 11) << "one redraw";
  font.SetHeight(-30);
  EXPECT_EQ(panel.XMarksFont().Height(), -20) << "the caller's font stays the caller's";

  lcl::TPen pen;
  pen.SetWidth(7);
  panel.SetPlotPen(pen);
  EXPECT_EQ(panel.PlotPen().Width(), 7);
  EXPECT_NE(&panel.PlotPen(), &pen);
  // Two redraws of 11 marks: one for the font, one for the pen.
  EXPECT_EQ(redraws.events(), 22);

  // Changing the panel's own objects in place redraws too.
  panel.PlotPen().SetWidth(5);
  panel.YMarksFont().SetSize(9);
  // Two more redraws, one per object changed in place, bring the count from 22 to 44.
  EXPECT_EQ(redraws.events(), 44);
}

TEST(PlotPanel, LayerIndicesAreReducedToTheirLowThreeBits) {
  PanelHost host;
  TPlotPanel& panel = host.panel();
  // 8 is binary 1000, so its low three bits give layer 0; 9 gives layer 1, and -1, with all bits
  // set, gives layer 7. One point in each raises the count from 1 to 2.
  panel.AddXY(1, 0, lcl::clRed, 8);
  panel.AddXY(2, 0, lcl::clRed, -1);
  panel.AddXY(3, 0, lcl::clRed, 9);
  EXPECT_EQ(panel.PointCount(0), 2);
  EXPECT_EQ(panel.PointCount(7), 2);
  EXPECT_EQ(panel.PointCount(1), 2);
  EXPECT_EQ(panel.LayerPoints(7)[1].X, 2);
  ExpectLayersConsistent(panel);

  RedrawCounter redraws(panel);
  panel.RefreshLayer(9);
  panel.RefreshLayer(-1);
  EXPECT_EQ(redraws.events(), 22) << "each a full redraw";
  // Refreshing redraws but drops no points, so the counts stay at 2.
  EXPECT_EQ(panel.PointCount(1), 2);
  EXPECT_EQ(panel.PointCount(7), 2);

  // Outside 0 … 7, ClearData takes the low three bits like its sisters.
  panel.ClearData(9);
  EXPECT_EQ(panel.PointCount(1), 1);
  EXPECT_EQ(panel.PointCount(0), 2);
  panel.ClearData(-1);
  EXPECT_EQ(panel.PointCount(7), 1);
  ExpectLayersConsistent(panel);
}

TEST(PlotPanel, ClearAllDataEmptiesEveryLayerAndRedraws) {
  PanelHost host;
  TPlotPanel& panel = host.panel();
  for (int layer = 0; layer < kLayerCount; ++layer) panel.AddXY(layer, 0, lcl::clBlue, layer);
  RedrawCounter redraws(panel);
  panel.ClearAllData();
  // One redraw for the whole call: 11 events, not 11 for each of the eight layers.
  EXPECT_EQ(redraws.events(), 11);
  for (int layer = 0; layer < kLayerCount; ++layer) EXPECT_EQ(panel.PointCount(layer), 1);
  ExpectLayersConsistent(panel);
  EXPECT_TRUE(panel.StartNewLine()) << "no point has been drawn since";
  panel.ClearAllData();  // on an empty panel
  ExpectLayersConsistent(panel);
}

TEST(PlotPanel, LogarithmicAxesStoreTheLogarithmsOfThePoints) {
  PanelHost host;
  TPlotPanel& panel = host.panel();
  panel.SetXScaleLog(true);
  panel.SetYScaleLog(true);
  panel.SetXMin(1);
  panel.SetXMax(1000);
  panel.AddXY(100, 0, lcl::clRed, 1);
  panel.AddXY(-3, 10, lcl::clRed, 1);
  const auto& points = panel.LayerPoints(1);
  // Points are converted when they are added: 100 is kept as log10(100) = 2, and the Y value 10
  // further down as 1.
  EXPECT_EQ(points[1].X, 2);
  constexpr double kLogTolerance = 1e-15;  // 1e-50 itself is not exact in binary
  EXPECT_NEAR(static_cast<double>(points[1].Y), -50, kLogTolerance) << "a value not above 0 is stored as log10(1e-50)";
  EXPECT_NEAR(static_cast<double>(points[2].X), -50, kLogTolerance);
  EXPECT_EQ(points[2].Y, 1);

  // Switching the axis back replays the stored logarithm: 100 is drawn at 2.
  panel.SetXScaleLog(false);
  EXPECT_EQ(panel.LayerPoints(1)[1].X, 2);
  // Column takes a stored coordinate and ColumnOfValue a value on the axis. They agree once the
  // axis is linear, so the stored 2 is drawn where the value 2 stands, not at 100.
  EXPECT_EQ(panel.Mapping().Column(points[1].X), panel.Mapping().ColumnOfValue(2));
}

TEST(PlotPanel, ARedrawRepairsBoundsALogarithmicAxisCannotUse) {
  PanelHost host;
  TPlotPanel& panel = host.panel();
  // -5 is written first and stays below XMax throughout, so neither write pushes the other bound
  // and the logarithmic axis really meets two negative ones.
  panel.SetXMin(-5);
  panel.SetXMax(-3);
  panel.SetXScaleLog(true);
  // XMin is repaired first, from -5 to 0.1; XMax, still -3 and so below it, then becomes 1. On Y,
  // 0 is unusable as well and becomes 0.1, while YMax 1 can stay.
  EXPECT_EQ(panel.XMin(), 0.1L);
  EXPECT_EQ(panel.XMax(), 1);
  panel.SetYMin(0);
  panel.SetYScaleLog(true);
  EXPECT_EQ(panel.YMin(), 0.1L);
  EXPECT_EQ(panel.YMax(), 1);
  EXPECT_NEAR(static_cast<double>(panel.XScale()), 270.0, 1e-9) << "one decade over the plot width";
}

TEST(PlotPanel, ARangeTooNarrowToPullApartGivesAFlatScale) {
  PanelHost host;
  TPlotPanel& panel = host.panel();
  panel.SetXMax(1e30L);
  panel.SetXMin(1e30L);  // XMax becomes 1e30 + 1, which is 1e30
  EXPECT_EQ(panel.XMin(), panel.XMax());
  // The bounds differ by 0, so the scale is 0 instead of the result of a division by that
  // difference. A point added now must still be stored, which the count of 2 confirms.
  EXPECT_EQ(panel.XScale(), 0);
  panel.AddXY(1e30L, 0, lcl::clRed, 0);
  EXPECT_EQ(panel.PointCount(0), 2);
}

TEST(PlotPanel, InADesignerTheAxesGoStraightOntoTheCanvasWithoutPoints) {
  PanelHost host;
  TPlotPanel& panel = host.panel();
  // Dots five pixels wide would leave an obvious red spot, so finding no red at all is a telling
  // result.
  panel.SetPlotMode(pmDot);
  panel.PlotPen().SetWidth(5);
  panel.SetDesigning(true);
  panel.AddXY(5, 0, lcl::clRed, 1);
  // The size changes after designing is switched on: DataBMP follows to 400, while PlotBMP keeps
  // the 298 the constructor gave it, because the axes no longer go through it.
  panel.SetWidth(400);
  panel.Replot();
  EXPECT_EQ(panel.PlotBMP().Width(), 298) << "PlotBMP keeps its size";
  EXPECT_EQ(panel.DataBMP().Width(), 400);
  const QImage& canvas = panel.Canvas().Image();
  EXPECT_EQ(plot_test::PixelAt(canvas, 15, 15), lcl::clSilver) << "the frame, on the panel itself";
  // 400 - 15 = 385 is the right edge for the new width, so silver here shows that the axes were
  // laid out again after the resize.
  EXPECT_EQ(plot_test::PixelAt(canvas, 385, 185 - 1), lcl::clSilver);
  EXPECT_TRUE(plot_test::AreaOfColour(canvas, lcl::clRed).isEmpty()) << "no points";
}

}  // namespace
