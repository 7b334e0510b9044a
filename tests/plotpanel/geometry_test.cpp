// Plot geometry as plain arithmetic: margins and rectangles, the mapping of
// values to pixels, dot squares, and pixel conversions that stay defined
// for any value.

#include "plotpanel/pixel_math.h"
#include "plotpanel/plot_layout.h"
#include "plotpanel/point_mapping.h"

#include <gtest/gtest.h>
#include <climits>
#include <cmath>
#include <limits>

namespace {

using namespace kestrava;
using lcl::Rect;

constexpr long double kInf = std::numeric_limits<long double>::infinity();
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();

// Margins count from the panel's outer edge, not from the bevel, so the plot rectangle ends at 300
// - 15 = 285 and 200 - 15 = 185.
TEST(PlotLayout, WithoutTextsEveryMarginIsTheBaseMargin) {
  PlotLayoutInput in;
  in.width = 300;
  in.height = 200;
  in.bevelWidth = 1;
  in.margin = 15;
  in.titleHeight = 17;  // measured but unused: no title
  const PlotLayout out = ComputePlotLayout(in);
  EXPECT_EQ(out.topMargin, 15);
  EXPECT_EQ(out.leftMargin, 15);
  EXPECT_EQ(out.rightMargin, 15);
  EXPECT_EQ(out.bottomMargin, 15);
  EXPECT_EQ(out.plotRect, Rect(15, 15, 285, 185));
  EXPECT_EQ(out.innerRect, Rect(2, 2, 298, 198));
  // The bitmap reaches from the panel's origin to the inner rectangle's right and bottom edges, so
  // its size is 298 × 198 and not the inner 296 × 196. Plot coordinates therefore need no shift
  // between panel and bitmap.
  EXPECT_EQ(out.plotBitmapWidth, 298);
  EXPECT_EQ(out.plotBitmapHeight, 198);
}

TEST(PlotLayout, TextsWidenTheMarginsTheyStandIn) {
  // The main window's plot: 520 × 360, margin 20, both marks, title and labels.
  PlotLayoutInput in;
  in.width = 520;
  in.height = 360;
  in.bevelWidth = 1;
  in.margin = 20;
  in.hasTitle = true;
  in.titleHeight = 17;
  in.xMarks = true;
  in.xMarkHeight = 17;
  in.hasXLabel = true;
  in.xLabelHeight = 14;
  in.yMarks = true;
  in.yMarkWidth = 30;
  in.hasYLabel = true;
  in.yLabelHeight = 14;
  const PlotLayout out = ComputePlotLayout(in);
  // A side with texts starts 2 pixels further in than the bare margin, at 20 + 2 = 22, and then
  // adds each text: left 66, top 39, bottom 360 - 22 - 17 - 14 = 307. The right side has no text
  // and keeps the plain 20, hence 500.
  EXPECT_EQ(out.plotRect, Rect(22 + 30 + 14, 22 + 17, 500, 338 - 17 - 14));
  EXPECT_EQ(out.rightMargin, 20);
}

TEST(PlotLayout, AbsurdMarginsAndBevelsStayInsideThePixelRange) {
  PlotLayoutInput in;
  in.width = 300;
  in.height = 200;
  in.bevelWidth = INT_MAX;
  in.margin = INT_MAX;
  in.hasTitle = in.xMarks = in.yMarks = in.hasXLabel = in.hasYLabel = true;
  // Adding two of these values as int would overflow, so the layout has to limit its sums to
  // ±kPixelLimit rather than let them wrap to the other sign.
  in.titleHeight = in.xMarkHeight = in.yMarkWidth = in.xLabelHeight = in.yLabelHeight = INT_MAX;
  const PlotLayout out = ComputePlotLayout(in);
  for (int v : {out.topMargin, out.leftMargin, out.plotRect.Right, out.innerRect.Right, out.plotBitmapWidth}) {
    EXPECT_GE(v, -kPixelLimit);
    EXPECT_LE(v, kPixelLimit);
  }
  in.margin = INT_MIN;
  EXPECT_EQ(ComputePlotLayout(in).rightMargin, -kPixelLimit);
}

// X from 0 to 10 over 260 pixels from column 20; Y from -1 to 1 over 160
// pixels up from row 180.
PointMapping LinearMapping() {
  // The scales are pixels per unit: 260 / 10 = 26 across and 160 / 2 = 80 up. Rows grow downwards,
  // so a value's distance from yLower is subtracted from yb.
  PointMapping map;
  map.xLower = 0;
  map.xScale = 26;
  map.yLower = -1;
  map.yScale = 80;
  map.x0 = 20;
  map.yb = 180;
  map.yMax = 1;
  return map;
}

TEST(PointMapping, TheBoundsFallOnTheEdgesOfThePlotRectangle) {
  PointMapping map = LinearMapping();
  EXPECT_EQ(map.Column(0), 20);
  EXPECT_EQ(map.Column(10), 280);
  EXPECT_EQ(map.Row(-1), 180);
  EXPECT_EQ(map.Row(1), 20);
  EXPECT_EQ(map.Column(0.5L / 26), 20) << "a half pixel rounds to the even neighbour";
  EXPECT_EQ(map.Column(1.5L / 26), 22);

  map.yLower = 0;
  // Inverted rows measure from yMax instead of yLower: y = 0 lies 1 · 80 pixels above row 180, at
  // 100, and with a scale of 160 at row 20.
  map.yInverted = true;  // y from 0 to 1, drawn upside down
  EXPECT_EQ(map.Row(1), 180) << "YMax on the bottom edge";
  EXPECT_EQ(map.Row(0), 100);
  map.yScale = 160;
  EXPECT_EQ(map.Row(0), 20) << "zero on the top edge";
  EXPECT_EQ(map.RowOfValue(1), 20) << "grid and marks are not inverted";
}

TEST(PointMapping, LogarithmicAxesPlaceAxisValuesByTheirLogarithms) {
  PointMapping map;
  map.xLog = map.yLog = true;
  map.xLower = 0;  // log10(1)
  map.xScale = 107;
  map.yLower = 0;
  map.yScale = 89;
  map.x0 = 72;
  map.yb = 306;
  EXPECT_EQ(map.ColumnOfValue(1), 72);
  EXPECT_EQ(map.ColumnOfValue(10000), 72 + 428);
  // Column takes a coordinate that is already a logarithm, while ColumnOfValue takes the axis
  // value and applies log10 itself. Both give 72 + 2 · 107 = 286 here; passing a raw 100 to Column
  // would land far to the right.
  EXPECT_EQ(map.ColumnOfValue(100), map.Column(2)) << "a point stored as log10(100) = 2";
  EXPECT_EQ(map.RowOfValue(1000), 306 - 267);
}

TEST(PointMapping, DotSquaresFollowThePenWidthAndShrinkForTheCalculatedLayer) {
  const PointMapping map = LinearMapping();
  // The point (5, 0) lies at column 150, row 100.
  struct Row {
    const char* name;
    int penWidth;
    bool shrink;
    lcl::TRect expected;
  };
  // Right and bottom edges are exclusive. With h half the width, rounded down, the square runs
  // from column 150 - h and ends at row 100 + h: width 5 gives 148 to 153 and 97 to 102. Shrinking
  // takes 2 off the width, so 5 becomes 3 and 2 becomes nothing.
  const Row rows[] = {
      {"width 5: columns x-2 … x+2, rows y-3 … y+1", 5, false, Rect(148, 97, 153, 102)},
      {"width 5 shrunk: columns x-1 … x+1, rows y-2 … y", 5, true, Rect(149, 98, 152, 101)},
      {"width 1: the pixel above the point", 1, false, Rect(150, 99, 151, 100)},
      {"width 2 shrunk: no area", 2, true, Rect(150, 100, 150, 100)},
      {"width 0: no area", 0, false, Rect(150, 100, 150, 100)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DotRect(map, 5, 0, row.penWidth, row.shrink), row.expected);
  }
  EXPECT_TRUE(DotRect(map, 5, 0, 2, true).IsEmpty());
}

TEST(PointMapping, TheLeftEdgeOfADotRoundsTheWholeSum) {
  // A tie in u: round(x0 - h + u) and x0 - h + round(u) differ when x0 - h is odd.
  PointMapping map = LinearMapping();
  // An odd x0 is what makes the two roundings differ: 21 - 2 + 0.5 = 19.5 goes to the even 20,
  // whereas rounding u alone would give 19. The dot is then 4 columns wide although the pen is 5.
  map.x0 = 21;
  const lcl::TRect dot = DotRect(map, 0.5L / 26, 0, 5, false);  // u = 0.5
  EXPECT_EQ(dot.Left, 20);   // round(19.5) = 20
  EXPECT_EQ(dot.Right, 24);  // 21 - 2 + 5 + round(0.5) = 24
}

TEST(PointMapping, HugeAndNonFiniteValuesStayInThePixelRange) {
  const PointMapping map = LinearMapping();
  // 1e4000L is finite only where long double has a wider range than double, so it tests huge
  // finite values apart from the infinities.
  for (long double v : {1e4000L, -1e4000L, kInf, -kInf, kNaN}) {
    SCOPED_TRACE(static_cast<double>(v));
    // The origin, column 20 or row 180, may come on top of the limited offset, so these bounds
    // allow for it. The dot's edges below must keep to the limit itself.
    EXPECT_LE(std::abs(map.Column(v)), kPixelLimit + 20);
    EXPECT_LE(std::abs(map.Row(v)), kPixelLimit + 180);
    const lcl::TRect dot = DotRect(map, v, v, INT_MAX, false);
    EXPECT_LE(std::abs(dot.Left), kPixelLimit);
    EXPECT_LE(std::abs(dot.Bottom), kPixelLimit);
  }
}

TEST(PixelMath, RoundingIsHalfToEvenAndClampedToTheSafeRange) {
  // Every input has a defined result, NaN included, which goes to the lower limit like minus
  // infinity. Converting such values straight to int would be undefined behaviour.
  const std::pair<long double, int> rows[] = {{2.5L, 2},  {3.5L, 4},          {-2.5L, -2},
                                              {0.49L, 0}, {1e30L, kPixelLimit}, {-kInf, -kPixelLimit},
                                              {kNaN, -kPixelLimit}};
  for (const auto& [value, pixel] : rows) EXPECT_EQ(RoundPixel(value), pixel) << static_cast<double>(value);
  EXPECT_EQ(ClampPixel(std::int64_t{1} << 40), kPixelLimit);
  // An axis range of zero length gives scale 0 instead of a division by zero.
  EXPECT_EQ(SafeScale(300, 0), 0);
  EXPECT_EQ(SafeScale(300, 10), 30);
}

TEST(PixelMath, AFarEndOfALineIsBroughtInAlongTheLine) {
  PixelSegment s;
  ASSERT_TRUE(ClipToPixelRange(10, 20, 30, 40, s));
  EXPECT_EQ(s.from, lcl::Point(10, 20));
  EXPECT_EQ(s.to, lcl::Point(30, 40));

  // Two pixels right for every pixel up, towards a point 1e30 away.
  ASSERT_TRUE(ClipToPixelRange(0, 0, 2e30L, -1e30L, s));
  EXPECT_EQ(s.from, lcl::Point(0, 0));
  // The line is cut where x reaches the limit, and y is half as far by then. Limiting each
  // coordinate by itself would give (kPixelLimit, -kPixelLimit) and change the slope.
  EXPECT_EQ(s.to, lcl::Point(kPixelLimit, -kPixelLimit / 2));

  // As far apart as long doubles go: a line along an axis stays exact.
  const long double max = std::numeric_limits<long double>::max();
  // The difference max - (-max) overflows even a long double, so the clipping cannot rely on a
  // plain subtraction of the ends.
  ASSERT_TRUE(ClipToPixelRange(-max, 5, max, 5, s));
  EXPECT_EQ(s.from, lcl::Point(-kPixelLimit, 5));
  EXPECT_EQ(s.to, lcl::Point(kPixelLimit, 5));
  ASSERT_TRUE(ClipToPixelRange(5, 5, max, -max, s));
  // On this diagonal x + y stays 10, so y is 10 - kPixelLimit where x reaches the limit.
  EXPECT_EQ(s.to, lcl::Point(kPixelLimit, 10 - kPixelLimit));

  EXPECT_FALSE(ClipToPixelRange(1e30L, 1e30L, 2e30L, 1e30L, s)) << "wholly outside";
  // A line with a non-finite end has no usable direction, so it is refused, even though its other
  // end is in range.
  EXPECT_FALSE(ClipToPixelRange(0, 0, kNaN, 1, s));
  EXPECT_FALSE(ClipToPixelRange(0, 0, kInf, 1, s));
}

}  // namespace
