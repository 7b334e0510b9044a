// What reaches the screen: a shown panel presents PlotBMP, a frozen one
// keeps the screen as it was until Freeze(false), and a point added to a
// showing panel copies only the area it changed, ending with exactly the
// pixels full copies would give.

#include "pixel_compare.h"
#include "plot_test_support.h"

#include <QTest>
#include <gtest/gtest.h>
#include <random>

namespace {

using namespace kestrava;
using plot_test::PanelHost;
using plot_test::PixelAt;
using plot_test::RedrawCounter;
using plot_test::Settle;

constexpr lcl::TColor kFace = lcl::clSkyBlue;

QRect ToQRect(const lcl::TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

class ShownPanel : public ::testing::Test {
 protected:
  ShownPanel() {
    panel().SetColor(kFace);
    panel().SetMargin(20);
  }
  void Show() {
    host_.parent().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host_.parent()));
    Settle();
  }
  TPlotPanel& panel() { return host_.panel(); }
  QImage Screen() { return lcl_test::OnScreen(panel()); }
  // The area inside the bevel, on screen and in PlotBMP.
  QImage ScreenInside() { return Screen().copy(ToQRect(panel().InnerRect())); }
  QImage PictureInside() { return panel().PlotBMP().Image().copy(ToQRect(panel().InnerRect())); }

  PanelHost host_;
};

TEST_F(ShownPanel, ShowsItsPictureWithoutAPaintLoop) {
  RedrawCounter redraws(panel());
  Show();
  EXPECT_GT(redraws.events(), 0) << "showing paints, and painting redraws";
  const int settled = redraws.events();
  for (int i = 0; i < 3; ++i) Settle();
  EXPECT_EQ(redraws.events(), settled);
  EXPECT_TRUE(lcl_test::SameImage(PictureInside(), ScreenInside(), "shown_panel"));

  panel().Invalidate();  // a real paint request: bevel, then the whole redraw
  Settle();
  EXPECT_GT(redraws.events(), settled);
  EXPECT_TRUE(lcl_test::SameImage(PictureInside(), ScreenInside(), "repainted_panel"));
}

TEST_F(ShownPanel, WhileFrozenOnlyTheBitmapsChangeAndFreezeFalseShowsThemAtOnce) {
  RedrawCounter redraws(panel());
  panel().SetPlotMode(pmDot);
  panel().PlotPen().SetWidth(5);
  Show();
  const QImage before = Screen();
  panel().Freeze(true);

  panel().SetBackColor(lcl::clMoneyGreen);
  const PointMapping map = panel().Mapping();
  // Inside the dots, off the grid lines at x = 5 and y = 0.
  const int x = map.Column(5) - 1, y = map.Row(0) - 1;
  panel().AddXY(5, 0, lcl::clRed, 1);
  EXPECT_EQ(panel().PointCount(1), 2);
  EXPECT_EQ(panel().DataBMP().Canvas().Pixels(x, y), lcl::clRed) << "drawn on DataBMP";
  EXPECT_EQ(panel().PlotBMP().Canvas().Pixels(x, y), lcl::clMoneyGreen) << "but not copied";
  panel().ClearData(3);  // a redraw brings the point into PlotBMP ...
  EXPECT_EQ(panel().PlotBMP().Canvas().Pixels(x, y), lcl::clRed);
  Settle();
  EXPECT_TRUE(lcl_test::SameImage(before, Screen(), "frozen_screen")) << "... but not onto the screen";

  const int redrawsBefore = redraws.events();
  panel().AddXY(6, 0, lcl::clBlue, 1);
  panel().Freeze(false);
  Settle();
  EXPECT_EQ(redraws.events(), redrawsBefore) << "two copies, no redraw";
  EXPECT_EQ(PixelAt(Screen(), x, y), lcl::clRed);
  EXPECT_EQ(PixelAt(Screen(), map.Column(6) - 1, y), lcl::clBlue);
  EXPECT_TRUE(lcl_test::SameImage(PictureInside(), ScreenInside(), "unfrozen_screen"));
}

TEST_F(ShownPanel, APaintRequestWhileFrozenShowsOnlyThePanelsFace) {
  Show();
  const lcl::TRect plot = panel().PlotRect();
  const int cx = (plot.Left + plot.Right) / 2 + 3, cy = (plot.Top + plot.Bottom) / 2 + 3;
  ASSERT_EQ(PixelAt(Screen(), cx, cy), lcl::clWhite);
  panel().Freeze(true);
  panel().Invalidate();
  Settle();
  EXPECT_EQ(PixelAt(Screen(), cx, cy), kFace);
  panel().Freeze(false);
  Settle();
  EXPECT_EQ(PixelAt(Screen(), cx, cy), lcl::clWhite);
}

// Adds points to a shown panel one by one, then lets Freeze(false) make the
// full copies: if copying only what each point changed was exact, nothing
// moves.
TEST_F(ShownPanel, APointCopiesOnlyWhatItChangedWithThePixelsOfFullCopies) {
  struct Row {
    const char* name;
    TPlotMode mode;
    int penWidth;
  };
  const Row rows[] = {{"dots", pmDot, 5}, {"thin lines", pmLine, 1}, {"wide lines", pmLine, 5},
                      {"bars", pmBar, 3}, {"huge dots", pmDot, 40}};
  Show();
  std::mt19937 random(7);
  std::uniform_real_distribution<double> x(-2, 12), y(-1.5, 1.5);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    panel().SetPlotMode(row.mode);
    panel().PlotPen().SetWidth(row.penWidth);
    panel().ClearAllData();
    for (int i = 0; i < 60; ++i) panel().AddXY(x(random), y(random), i % 2 ? lcl::clRed : lcl::clBlue, i % 3);
    const QImage picture = panel().PlotBMP().Image();
    const QImage canvas = panel().Canvas().Image();
    panel().Freeze(false);
    EXPECT_TRUE(lcl_test::SameImage(picture, panel().PlotBMP().Image(), std::string(row.name) + "_plot"));
    EXPECT_TRUE(lcl_test::SameImage(canvas, panel().Canvas().Image(), std::string(row.name) + "_canvas"));
    Settle();
    EXPECT_TRUE(lcl_test::SameImage(PictureInside(), ScreenInside(), std::string(row.name) + "_screen"));
  }
}

TEST_F(ShownPanel, AfterAFrozenSpellOrAResizeAPointCopiesEverything) {
  panel().SetPlotMode(pmDot);
  panel().PlotPen().SetWidth(5);
  Show();
  panel().Freeze(true);
  panel().AddXY(2, 0, lcl::clRed, 1);  // on DataBMP only
  panel().Freeze(false);
  panel().Freeze(true);
  panel().AddXY(3, 0, lcl::clRed, 1);
  panel().Freeze(false);
  panel().AddXY(4, 0, lcl::clRed, 1);
  EXPECT_TRUE(lcl_test::SameImage(PictureInside(), panel().Canvas().Image().copy(ToQRect(panel().InnerRect())),
                                  "after_frozen"));

  panel().SetWidth(340);  // the next paint redraws; a point before it copies all
  panel().AddXY(5, 0, lcl::clBlue, 1);
  Settle();
  EXPECT_TRUE(lcl_test::SameImage(PictureInside(), ScreenInside(), "after_resize"));
}

}  // namespace
