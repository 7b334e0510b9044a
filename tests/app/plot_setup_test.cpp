// The plot on the first page after FormCreate: how it is configured, and
// what it shows: the log-log grid and the example's 26 measured points in red.

#include "data/example_data.h"
#include "app/main_window.h"
#include "pixel_compare.h"
#include "plot_test_support.h"
#include "plotpanel/axis_steps.h"
#include "qt_printers.h"

#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace kestrava {

namespace {

using kestrava::TForm1;
using kestrava::TPlotPanel;

constexpr lcl::TColor kRed = 0x0000FF;
constexpr lcl::TColor kBlue = 0xFF0000;
constexpr lcl::TColor kGrey = 0x808080;
constexpr lcl::TColor kWhite = 0xFFFFFF;

// Where the panel puts the centre of point i's dot: its column, and the row
// above the point's own, which lies inside the dots of both layers.
QPoint DotCentre(const TPlotPanel& panel, long double x, long double y) {
  const kestrava::PointMapping map = panel.Mapping();
  return {map.Column(std::log10(x)), map.Row(std::log10(y)) - 1};
}

TEST(WindowPlot, IsCreatedOnTheFirstPageAboveItsOtherControlsAndConfiguredAsTheSoundingPlot) {
  TForm1 form;
  TPlotPanel& panel = form.PlotPanel();
  EXPECT_EQ(panel.parentWidget(), form.TabSheet1);
  EXPECT_EQ(form.TabSheet1->children().last(), &panel);
  EXPECT_EQ(panel.geometry(), QRect(3, 3, 520, 360));
  EXPECT_EQ(panel.Anchors(), lcl::akLeft | lcl::akTop | lcl::akRight | lcl::akBottom);
  EXPECT_TRUE(panel.Visible());
  EXPECT_FALSE(panel.Frozen());

  EXPECT_EQ(panel.BackColor(), kWhite);
  EXPECT_EQ(panel.GridColor(), kGrey);
  EXPECT_EQ(panel.Margin(), 20);
  EXPECT_EQ(panel.PlotPen().Width(), 5);
  EXPECT_EQ(panel.PlotPen().Color(), kBlue);
  EXPECT_EQ(panel.PlotMode(), kestrava::pmDot);
  EXPECT_EQ(panel.Title(), "Plot of apparent resistivity as a function of AB/2");
  EXPECT_EQ(panel.XLabel(), "AB/2, meter");
  EXPECT_EQ(panel.YLabel(), "apparent resistivity, ohm.m");

  EXPECT_TRUE(panel.XScaleLog());
  EXPECT_TRUE(panel.YScaleLog());
  EXPECT_TRUE(panel.XMarks());
  EXPECT_TRUE(panel.YMarks());
  EXPECT_EQ(panel.XMin(), 1.0L);
  EXPECT_EQ(panel.XMax(), 10000.0L);
  EXPECT_EQ(panel.YMin(), 1.0L);
  EXPECT_EQ(panel.YMax(), 1000.0L);
  EXPECT_EQ(panel.XInterval(), 100.0L);
  EXPECT_EQ(panel.YInterval(), 100.0L);
  for (const lcl::TFont* font : {&panel.XMarksFont(), &panel.YMarksFont()}) {
    EXPECT_EQ(font->Name(), "Times New Roman");
    EXPECT_EQ(font->Size(), 9);
  }
}

TEST(WindowPlot, HoldsTheExamplesMeasuredPointsInRedOnLayerOneAndNothingElse) {
  TForm1 form;
  const TPlotPanel& panel = form.PlotPanel();
  ASSERT_EQ(panel.PointCount(1), kExampleCount + 1);
  for (int i = 1; i <= kExampleCount; ++i) {
    SCOPED_TRACE(i);
    const kestrava::Txyc& point = panel.LayerPoints(1)[static_cast<std::size_t>(i)];
    // Stored as decimal logarithms, the axes being logarithmic.
    EXPECT_EQ(point.X, std::log10(static_cast<long double>(ExampleAB2(i))));
    EXPECT_EQ(point.Y, std::log10(static_cast<long double>(ExampleResistivity(i))));
    EXPECT_EQ(point.Color, kRed);
  }
  for (int layer : {0, 2, 3, 4, 5, 6, 7}) EXPECT_EQ(panel.PointCount(layer), 1) << "layer " << layer;
}

TEST(WindowPlot, PictureShowsTheLogLogGridAndARedDotAtEveryExamplePointAndNoBlue) {
  TForm1 form;
  const TPlotPanel& panel = form.PlotPanel();
  const QImage picture = panel.PlotBMP().Image();
  const kestrava::PointMapping map = panel.Mapping();

  // The grid, checked where no dot lies: x lines along y = 500, y lines
  // along x = 5000.
  const int freeRow = map.RowOfValue(500);
  const int freeColumn = map.ColumnOfValue(5000);
  for (long double x : kestrava::LogXGridValues(1, 10000))
    EXPECT_EQ(plot_test::PixelAt(picture, map.ColumnOfValue(x), freeRow), kGrey) << "x = " << double(x);
  for (long double y : kestrava::LogYGridValues(1, 1000))
    EXPECT_EQ(plot_test::PixelAt(picture, freeColumn, map.RowOfValue(y)), kGrey) << "y = " << double(y);

  for (int i = 1; i <= kExampleCount; ++i) {
    const QPoint dot = DotCentre(panel, ExampleAB2(i), ExampleResistivity(i));
    EXPECT_EQ(plot_test::PixelAt(picture, dot.x(), dot.y()), kRed) << "point " << i << " at " << dot.x() << ", "
                                                                   << dot.y();
  }
  EXPECT_TRUE(plot_test::AreaOfColour(picture, kBlue).isEmpty());
}

TEST(WindowPlot, ReachesTheScreenOnceTheDisclaimerIsAccepted) {
  TForm1 form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  plot_test::Settle();
  TPlotPanel& panel = form.PlotPanel();
  ASSERT_TRUE(panel.isVisible());
  const QImage screen = lcl_test::OnScreen(panel);
  const QImage picture = panel.PlotBMP().Image();
  // Inside the bevel the screen is the composed picture.
  const lcl::TRect inner = panel.InnerRect();
  const QRect area(inner.Left, inner.Top, inner.Width(), inner.Height());
  EXPECT_TRUE(lcl_test::SameImage(picture.copy(area).convertToFormat(QImage::Format_RGB32), screen.copy(area),
                                  "plot_on_screen"));
  const QPoint first = DotCentre(panel, ExampleAB2(1), ExampleResistivity(1));
  EXPECT_EQ(plot_test::PixelAt(screen, first.x(), first.y()), kRed);
}

}  // namespace

}  // namespace kestrava
