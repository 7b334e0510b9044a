// The one-pixel line walk on its own, without images.

#include "lcl/line_raster.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using Pixels = std::vector<std::pair<int, int>>;

// Collects the visited pixels in walking order, so comparisons check the order as well. The
// default area is large enough that nothing is clipped unless a caller passes a smaller one.
Pixels Walk(int x0, int y0, int x1, int y1, int width = 1000, int height = 1000) {
  Pixels visited;
  lcl::RasterLine(x0, y0, x1, y1, width, height, [&](int x, int y, long long) { visited.emplace_back(x, y); });
  return visited;
}

TEST(LineRaster, EveryLineStepsOnePixelAlongItsLongerAxisAndStopsBeforeTheEnd) {
  struct Row {
    int x0, y0, x1, y1;
    Pixels expected;
  };
  // The end pixel is left out, so joined lines visit a shared corner once and a line of no length
  // visits nothing.
  const std::vector<Row> rows = {
      {0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}}},
      {3, 5, 3, 2, {{3, 5}, {3, 4}, {3, 3}}},
      {1, 1, 4, 4, {{1, 1}, {2, 2}, {3, 3}}},
      {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},  // a half rounds away from the start
      {4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 0}, {1, 0}}},
      {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}}},
      {2, 2, 2, 2, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.x0 << "," << row.y0 << " -> " << row.x1 << "," << row.y1);
    EXPECT_EQ(Walk(row.x0, row.y0, row.x1, row.y1), row.expected);
  }
}

TEST(LineRaster, ClippingKeepsExactlyThePixelsInsideTheArea) {
  for (const auto& [x0, y0, x1, y1] : std::vector<std::tuple<int, int, int, int>>{
           {-30, -7, 45, 20}, {50, -3, -9, 12}, {3, -40, 9, 60}, {-5, 5, 5, -5}, {12, 12, 30, 40}}) {
    SCOPED_TRACE(testing::Message() << x0 << "," << y0 << " -> " << x1 << "," << y1);
    Pixels inside;
    // The expected pixels come from the same line moved by 100, where its whole length fits the
    // large area unclipped. Clipping must therefore keep the rounding of the full line and not
    // start a new one at the edge.
    for (const auto& [x, y] : Walk(x0 + 100, y0 + 100, x1 + 100, y1 + 100))
      if (x >= 100 && x < 110 && y >= 100 && y < 110) inside.emplace_back(x - 100, y - 100);
    EXPECT_EQ(Walk(x0, y0, x1, y1, 10, 10), inside);
  }
}

TEST(LineRaster, AFarAwayLineOnlyWalksThePixelsThatCanBeInside) {
  long long steps = 0;
  // The coordinate difference is 4294967294, more than an int holds, and only the eight diagonal
  // pixels may be walked.
  lcl::RasterLine(-2147483647, -2147483647, 2147483647, 2147483647, 8, 8,
                  [&](int x, int y, long long) { ++steps; EXPECT_EQ(x, y); });
  EXPECT_EQ(steps, 8);
  steps = 0;
  // The line climbs from 2 to 6 over the whole range and passes y = 4 at x = 0, so y stays 4 for x
  // from 0 to 7.
  lcl::RasterLine(-2147483647, 2, 2147483647, 6, 8, 8, [&](int, int y, long long) { ++steps; EXPECT_EQ(y, 4); });
  EXPECT_EQ(steps, 8);
}

}  // namespace
