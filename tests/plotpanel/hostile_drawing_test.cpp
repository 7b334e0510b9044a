// Points drawn with pens far wider than any picture, at far and non-finite
// values: what a point paints on DataBMP must still reach PlotBMP and the
// screen, exactly as the full copies of Freeze(false) would bring it. Mark
// fonts far taller than any panel draw their marks as tall as the panel.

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

// A mark font of 100,000 points (from the properties or a mark handler, in a
// face that does not exist) draws exactly as a font as tall as the panel,
// and so takes no longer to draw.
TEST(HostileDrawing, MarkFontsTallerThanThePanelDrawAsTallAsThePanel) {
  const auto picture = [](int height, bool byHandler) {
    plot_test::PanelHost host;
    TPlotPanel& panel = host.panel();
    panel.SetBounds(0, 0, 300, 200);
    panel.SetYScaleLog(false);
    panel.SetXScaleLog(false);
    panel.SetYMarks(true);
    panel.SetXMarks(true);
    for (lcl::TFont* font : {&panel.XMarksFont(), &panel.YMarksFont()}) {
      font->SetName("no such face \x01\xff");
      if (!byHandler) font->SetHeight(height);
    }
    if (byHandler) {
      const auto handler = [height](lcl::TCustomPanel*, long double, std::string&, lcl::TFont& font, bool&) {
        font.SetHeight(height);
      };
      panel.SetOnXMarksWrite(handler);
      panel.SetOnYMarksWrite(handler);
    }
    panel.Replot();
    return panel.PlotBMP().Image();
  };
  for (const bool byHandler : {false, true}) {
    SCOPED_TRACE(byHandler ? "set by a mark handler" : "set on the properties");
    const QImage asTallAsThePanel = picture(-200, byHandler);
    EXPECT_TRUE(lcl_test::SameImage(picture(-133333, byHandler), asTallAsThePanel, "huge_mark_font"));
    EXPECT_TRUE(lcl_test::SameImage(picture(INT_MAX, byHandler), picture(200, byHandler), "huge_mark_cell"));
  }
}

}  // namespace
