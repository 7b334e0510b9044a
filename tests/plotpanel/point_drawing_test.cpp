// Points as they land on PlotBMP: dot squares, lines, bars, inversion,
// clipping at the plot rectangle, and which layer covers which.
//
// The panel is 300 × 200 with margin 20: the plot rectangle is (20, 20,
// 280, 180), x from 0 to 10 at 26 pixels per unit, y from -1 to 1 at 80.
// The point (5, 0) lies at column 150, row 100.

#include "pixel_compare.h"
#include "plot_test_support.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace kestrava;
using plot_test::AreaOfColour;
using plot_test::PanelHost;
using plot_test::PixelAt;

// GoogleTest builds a new fixture for each test, so every body starts with an empty panel whose
// margin is already 20. Picture() returns the image by value, which lets a test keep one from
// before a step and compare it with one from after.
class PointDrawing : public ::testing::Test {
 protected:
  PointDrawing() { panel().SetMargin(20); }
  TPlotPanel& panel() { return host_.panel(); }
  QImage Picture() const { return host_.panelConst().PlotBMP().Image(); }

  PanelHost host_;
};

// Guards the pixel numbers worked out by hand in the other tests; if this one fails, their
// failures say little about drawing.
TEST_F(PointDrawing, TheGeometryIsAsTheseTestsAssume) {
  EXPECT_EQ(panel().PlotRect(), lcl::Rect(20, 20, 280, 180));
  EXPECT_EQ(panel().XScale(), 26);
  EXPECT_EQ(panel().YScale(), 80);
}

TEST_F(PointDrawing, DotsAreSquaresOfThePenWidthAndSmallerInLayerTwo) {
  struct Row {
    const char* name;
    int penWidth;
    int layer;
    long double x, y;
    QRect expected;
  };
  // A dot of width w starts w/2 columns left of the point, rounded down, and its last row is one
  // higher than centring would put it: for width 5 at (150, 100) that is column 148 and row 97.
  // Layer 2 takes 2 off the width, so 5 becomes 3 and 2 becomes nothing. The last row's point is
  // at (20, 180); its dot would cover columns 18 … 22 and rows 177 … 181, and the plot rectangle,
  // whose bottom edge is exclusive, leaves 20 … 22 and 177 … 179.
  const Row rows[] = {
      {"width 5: columns x-2 … x+2, rows y-3 … y+1", 5, 1, 5, 0, QRect(148, 97, 5, 5)},
      {"width 5 in layer 2: columns x-1 … x+1, rows y-2 … y", 5, 2, 5, 0, QRect(149, 98, 3, 3)},
      {"width 1: the pixel above the point", 1, 1, 5, 0, QRect(150, 99, 1, 1)},
      {"width 2 in layer 2: nothing", 2, 2, 5, 0, QRect()},
      {"at the lower bounds only the 3 × 3 inside the frame", 5, 1, 0, -1, QRect(20, 177, 3, 3)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    panel().ClearAllData();
    panel().SetPlotMode(pmDot);
    panel().PlotPen().SetWidth(row.penWidth);
    panel().AddXY(row.x, row.y, lcl::clRed, row.layer);
    EXPECT_EQ(AreaOfColour(Picture(), lcl::clRed), row.expected);
    // Adding a point draws it at once, while Replot replays the stored one. Both routes must give
    // the same pixels.
    panel().Replot();
    EXPECT_EQ(AreaOfColour(Picture(), lcl::clRed), row.expected) << "the same after a redraw";
  }
}

TEST_F(PointDrawing, ALineStartsUnseenAndEveryFurtherPointAddsASegment) {
  panel().SetPlotMode(pmLine);
  const QImage empty = Picture();
  panel().AddXY(2, 0, lcl::clRed, 1);  // (72, 100)
  EXPECT_TRUE(lcl_test::SameImage(empty, Picture(), "line_first_point"));
  panel().Replot();
  EXPECT_TRUE(lcl_test::SameImage(empty, Picture(), "line_single_point_redrawn")) << "one point stays invisible";

  panel().AddXY(4, 0, lcl::clRed, 1);  // (124, 100): its own pixel is left for the next segment
  // Columns 72 … 123, 52 of them. Leaving out the end pixel keeps a joint from being painted
  // twice.
  EXPECT_EQ(AreaOfColour(Picture(), lcl::clRed), QRect(72, 100, 52, 1));
  panel().AddXY(4, 0.5L, lcl::clRed, 1);  // (124, 60)
  // The second segment paints rows 100 up to 61 in column 124, so the area grows to 53 columns and
  // 40 rows.
  EXPECT_EQ(AreaOfColour(Picture(), lcl::clRed), QRect(72, 61, 53, 40));
  EXPECT_EQ(PixelAt(Picture(), 124, 100), lcl::clRed) << "the segments join";
  EXPECT_NE(PixelAt(Picture(), 124, 60), lcl::clRed) << "the last point itself is not painted";
  EXPECT_NEAR(static_cast<double>(panel().LastPixelY(1)), 60.0, 1e-12);
}

TEST_F(PointDrawing, BarsRiseFromZeroOnALinearAxisAndFromOneOnALogarithmicOne) {
  panel().SetPlotMode(pmBar);
  panel().AddXY(5, 0.5L, lcl::clRed, 1);
  EXPECT_EQ(AreaOfColour(Picture(), lcl::clRed), QRect(150, 61, 1, 40)) << "from row 100 (y = 0) up to row 60";

  panel().ClearAllData();
  panel().SetYScaleLog(true);  // -1 … 1 becomes 0.1 … 1
  // From 0.1 to 10 there are two decades over 160 pixels, 80 each: 1 falls on row 100 and 10 on
  // row 20. The bar omits its end pixel and so covers rows 21 … 100.
  panel().SetYMax(10);
  panel().AddXY(5, 10, lcl::clRed, 1);
  EXPECT_EQ(AreaOfColour(Picture(), lcl::clRed), QRect(150, 21, 1, 80)) << "from row 100 (y = 1) up to row 20";
}

TEST_F(PointDrawing, AnInvertedYAxisPutsYMaxOnTheBottomEdge) {
  panel().SetYMin(0);
  panel().SetYInverted(true);
  EXPECT_EQ(panel().Mapping().Row(1), panel().PlotRect().Bottom);
  EXPECT_EQ(panel().Mapping().Row(0), panel().PlotRect().Top);
  panel().SetPlotMode(pmDot);
  panel().PlotPen().SetWidth(5);
  panel().AddXY(5, 1, lcl::clRed, 1);
  // With YMax on row 180 the dot would cover rows 177 … 181; the exclusive bottom edge leaves
  // three of the five.
  EXPECT_EQ(AreaOfColour(Picture(), lcl::clRed), QRect(148, 177, 5, 3));
}

TEST_F(PointDrawing, ALaterPointCoversUntilARedrawPutsTheHigherLayerOnTop) {
  panel().SetPlotMode(pmDot);
  panel().PlotPen().SetWidth(5);
  panel().AddXY(5, 0, lcl::clBlue, 2);
  panel().AddXY(5, 0, lcl::clRed, 1);
  // Pixel (150, 99) lies in both squares, so it tells which was painted last. Layer 2's dot is
  // only 3 × 3, so the corner (148, 97) of the red one stays free of it in either order.
  EXPECT_EQ(PixelAt(Picture(), 150, 99), lcl::clRed);
  panel().Replot();
  EXPECT_EQ(PixelAt(Picture(), 150, 99), lcl::clBlue) << "layer 2 is replayed after layer 1";
  EXPECT_EQ(PixelAt(Picture(), 148, 97), lcl::clRed) << "the red rim stays";
}

TEST_F(PointDrawing, FarPointsAreCutOffAndALineTowardsOneKeepsItsDirection) {
  const QImage empty = Picture();
  panel().SetPlotMode(pmDot);
  panel().PlotPen().SetWidth(5);
  const long double inf = std::numeric_limits<long double>::infinity();
  // None of these gives a pixel position an int could hold, so drawing has to deal with them
  // before it converts to whole pixels.
  for (long double v : {1e300L, -1e4000L, inf, std::numeric_limits<long double>::quiet_NaN()})
    panel().AddXY(v, v, lcl::clRed, 1);
  EXPECT_TRUE(lcl_test::SameImage(empty, Picture(), "far_dots"));

  // Two pixels right for every pixel up, towards a point 1e20 units away.
  panel().ClearAllData();
  panel().SetPlotMode(pmLine);
  panel().PlotPen().SetWidth(1);
  panel().AddXY(2, 0, lcl::clRed, 1);  // (72, 100)
  // In pixels the target is 26e20 to the right and 1e20 × 26 / 160 × 80 = 13e20 up, hence the
  // slope of one in two. Cutting the far end to some limit on each axis separately would change
  // that slope.
  panel().AddXY(2 + 1e20L, 1e20L * 26 / 160, lcl::clRed, 1);
  for (int k : {0, 20, 40, 79}) EXPECT_EQ(PixelAt(Picture(), 72 + 2 * k, 100 - k), lcl::clRed) << k;
  // Row 20 is reached after 80 steps up, at column 72 + 160 = 232, which makes 161 columns and 81
  // rows.
  EXPECT_EQ(AreaOfColour(Picture(), lcl::clRed), QRect(72, 20, 161, 81)) << "cut at the top of the frame: the last pixel is (232, 20)";
}

TEST_F(PointDrawing, AJoinIsAThinLineBeneathItsLayersPointsUntilTheLayerIsEmptied) {
  panel().SetPlotMode(pmDot);
  panel().PlotPen().SetWidth(5);
  panel().JoinXY(2, 0, 4, 0, lcl::clRed, 1);  // (72, 100) to (124, 100), its end not painted
  EXPECT_EQ(AreaOfColour(Picture(), lcl::clRed), QRect(72, 100, 52, 1)) << "one pixel wide whatever the pen";
  EXPECT_EQ(panel().PointCount(1), 1) << "a join is no point";
  ASSERT_EQ(panel().LayerJoins(1).size(), 1u);

  panel().AddXY(4, 0, lcl::clBlue, 1);  // its dot: columns 122 ... 126, rows 97 ... 101
  panel().Replot();
  // The dot begins at column 122, so 72 … 121 of the join stay visible: 50 columns.
  EXPECT_EQ(AreaOfColour(Picture(), lcl::clRed), QRect(72, 100, 50, 1)) << "replayed beneath the dot";
  EXPECT_EQ(AreaOfColour(Picture(), lcl::clBlue), QRect(122, 97, 5, 5));

  // Writing the mode redraws. The layer has a single point, so the dot disappears and the join's
  // full 52 columns show again.
  panel().SetPlotMode(pmLine);  // a line from one point draws nothing; the join stays thin
  EXPECT_EQ(AreaOfColour(Picture(), lcl::clRed), QRect(72, 100, 52, 1));

  panel().ClearData(2);
  EXPECT_EQ(panel().LayerJoins(1).size(), 1u) << "only its own layer empties it";
  panel().ClearData(1);
  EXPECT_TRUE(panel().LayerJoins(1).empty());
  EXPECT_EQ(AreaOfColour(Picture(), lcl::clRed), QRect());
  // Index 9 is reduced to layer 1 for joins as well, and ClearAllData must empty joins along with
  // points.
  panel().JoinXY(2, 0, 2, 0.5L, lcl::clRed, 9);  // layer 1 again; (72, 100) up to (72, 60)
  panel().ClearAllData();
  EXPECT_TRUE(panel().LayerJoins(1).empty());
}

}  // namespace
