// Points drawn with pens far wider than any picture, at far and non-finite
// values: what a point paints on DataBMP must still reach PlotBMP and the
// screen, exactly as the full copies of Freeze(false) would bring it.

#include "pixel_compare.h"
#include "plot_test_support.h"

#include <climits>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

using namespace kestrava;

TEST(HostileDrawing, APenWiderThanThePictureStillCopiesAllItPainted) {
  struct Row {
    const char* name;
    TPlotMode mode;
    int penWidth;
  };
  const Row rows[] = {{"bars, 50 million pixels wide", pmBar, 50'000'000},
                      {"lines, INT_MAX wide", pmLine, INT_MAX},
                      {"dots, INT_MAX wide", pmDot, INT_MAX}};
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const long double points[][2] = {{5, 0}, {-1e30L, 0.5L}, {nan, nan}, {3, 1e30L}, {7, -0.5L}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    plot_test::PanelHost host;
    TPlotPanel& panel = host.panel();
    panel.SetPlotMode(row.mode);
    panel.PlotPen().SetWidth(row.penWidth);
    for (int i = 0; i < static_cast<int>(std::size(points)); ++i) {
      SCOPED_TRACE(i);
      panel.AddXY(points[i][0], points[i][1], i % 2 ? lcl::clRed : lcl::clBlue, 1);
      const QImage picture = panel.PlotBMP().Image();
      const QImage screen = panel.Canvas().Image();
      panel.Freeze(false);  // copies the plot rectangle and the picture in full
      ASSERT_TRUE(lcl_test::SameImage(picture, panel.PlotBMP().Image(), "wide_pen_plot"));
      ASSERT_TRUE(lcl_test::SameImage(screen, panel.Canvas().Image(), "wide_pen_screen"));
    }
  }
}

}  // namespace
