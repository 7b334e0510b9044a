// The plot on the first page after FormCreate: how it is configured, and
// what it shows: the log-log grid and the example's 26 measured points in red.

#include "data/example_data.h"
#include "app/main_window.h"
#include "app/plot_setup.h"
#include "axes/plot_axes.h"
#include "pixel_compare.h"
#include "plot_test_support.h"
#include "plotpanel/axis_steps.h"
#include "qt_printers.h"
#include "window_driver.h"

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

TEST(WindowPlot, IsCreatedOnTheFirstPageAboveItsOtherControlsWithTheSoundingPlotsTexts) {
  TForm1 form;
  TPlotPanel& panel = form.PlotPanel();
  EXPECT_EQ(panel.parentWidget(), form.TabSheet1);
  EXPECT_EQ(form.TabSheet1->children().last(), &panel);
  EXPECT_EQ(panel.geometry(), QRect(3, 3, 520, 360));
  EXPECT_EQ(panel.Anchors(), lcl::akLeft | lcl::akTop | lcl::akRight | lcl::akBottom);
  EXPECT_TRUE(panel.Visible());
  EXPECT_EQ(panel.Title(), "Plot of apparent resistivity as a function of AB/2");
  EXPECT_EQ(panel.XLabel(), "AB/2, meter");
  EXPECT_EQ(panel.YLabel(), "apparent resistivity, ohm.m");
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

// A data text of (AB/2, measured) points.
std::string DataText(const std::vector<std::pair<double, double>>& points) {
  std::string text = std::to_string(points.size()) + "\n";
  for (const auto& [x, y] : points) text += std::to_string(x) + " " + std::to_string(y) + " 0\n";
  return text;
}

AxisRange XAxis(const TPlotPanel& panel) {
  return {static_cast<double>(panel.XMin()), static_cast<double>(panel.XMax())};
}
AxisRange YAxis(const TPlotPanel& panel) {
  return {static_cast<double>(panel.YMin()), static_cast<double>(panel.YMax())};
}

// The axis from `range.low` to `range.high`; a lower bound below 1 lies a
// hair below its decade (LogAxisLowerBound).
::testing::AssertionResult SameAxis(const AxisRange& actual, const AxisRange& expected) {
  if (std::fabs(actual.low - expected.low) <= 1e-14 * expected.low && actual.high == expected.high)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual.low << " ... " << actual.high << ", not " << expected.low << " ... "
                                       << expected.high;
}

// Every decade of both axes, their ends included, gets its mark (the Y axis'
// top excepted, as always).
::testing::AssertionResult EveryDecadeMarked(const TPlotPanel& panel) {
  for (const DecadeMark& mark : LogXMarkDecades(panel.XMin(), panel.XMax()))
    if (mark.value <= panel.XMax() && mark.value >= panel.XMin() * (1 - 1e-12L) && !mark.written)
      return ::testing::AssertionFailure() << "no X mark at " << static_cast<double>(mark.value);
  int written = 0;
  for (const DecadeMark& mark : LogYMarkDecades(panel.YMin(), panel.YMax())) written += mark.written;
  const int decades = static_cast<int>(std::lround(std::log10(static_cast<double>(panel.YMax() / panel.YMin()))));
  if (written != decades) return ::testing::AssertionFailure() << written << " Y marks for " << decades << " decades";
  return ::testing::AssertionSuccess();
}

// A point outside the axes would not be drawn at all: the axes widen to the
// whole decades that hold every point, and go back to the standard ones once
// the points fit them again.
using SoundingPlotAxes = kestrava::test::AgreedWindow;

TEST_F(SoundingPlotAxes, WidenToWholeDecadesSoThatEveryMeasuredPointIsDrawn) {
  const struct {
    const char* name;
    std::vector<std::pair<double, double>> points;
    AxisRange x, y;
  } cases[] = {
      {"a high-resistivity sounding",
       {{1.5, 1200}, {2.5, 1350}, {4, 1600}, {6, 1900}, {10, 2300}, {15, 2800}, {25, 3400}, {40, 4000}, {60, 4600},
        {100, 5100}},
       {1, 10000},
       {1, 10000}},
      {"a low-resistivity sounding with spacings below 1 m",
       {{0.25, 0.45}, {0.5, 0.5}, {1, 0.55}, {2, 0.6}, {5, 0.65}, {10, 0.7}, {20, 0.75}, {50, 0.8}},
       {0.1, 10000},
       {0.1, 1000}},
      {"spacings beyond 10 km", {{100, 50}, {20000, 60}}, {1, 100000}, {1, 1000}},
      {"values on the standard axes' ends", {{1, 1}, {10000, 1000}}, kAB2Axis, kApparentResistivityAxis},
      {"values no logarithmic axis can show", {{0, 50}, {-5, 50}, {10, -1}, {10, 50}}, kAB2Axis,
       kApparentResistivityAxis},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PasteAndLoad(DataText(c.points));
    ASSERT_EQ(Status(), "");
    const TPlotPanel& panel = form.PlotPanel();
    EXPECT_TRUE(SameAxis(XAxis(panel), c.x));
    EXPECT_TRUE(SameAxis(YAxis(panel), c.y));
    EXPECT_TRUE(EveryDecadeMarked(panel));
    const QImage picture = panel.PlotBMP().Image();
    for (const auto& [x, y] : c.points) {
      // Not drawable, or on the frame's right or top edge, which cuts its dot.
      if (x <= 0 || y <= 0 || x >= panel.XMax() || y >= panel.YMax()) continue;
      const QPoint dot = DotCentre(panel, x, y);
      EXPECT_EQ(plot_test::PixelAt(picture, dot.x(), dot.y()), kRed) << x << ", " << y;
    }
  }
}

TEST_F(SoundingPlotAxes, ReturnToTheStandardAxesAndTheSamePictureOnceThePointsFitThem) {
  const QImage atStart = form.PlotPanel().PlotBMP().Image();
  PasteAndLoad(DataText({{0.5, 2000}, {50, 3000}}));
  ASSERT_EQ(YAxis(form.PlotPanel()), (AxisRange{1, 10000}));
  ShowExample();
  Load();
  EXPECT_EQ(XAxis(form.PlotPanel()), kAB2Axis);
  EXPECT_EQ(YAxis(form.PlotPanel()), kApparentResistivityAxis);
  EXPECT_TRUE(lcl_test::SameImage(form.PlotPanel().PlotBMP().Image(), atStart, "example_after_widened_plot"));
}

TEST_F(SoundingPlotAxes, HoldTheCalculatedPointsTooUntilTheNextCalculateFitsAgain) {
  Calculate();
  const QImage defaultModel = form.PlotPanel().PlotBMP().Image();
  form.StringGrid1->SetCells(1, 1, "5000");  // the short spacings see 5000 ohm.m
  Calculate();
  ASSERT_EQ(Status(), "");
  const TPlotPanel& panel = form.PlotPanel();
  EXPECT_EQ(XAxis(panel), kAB2Axis);
  EXPECT_EQ(YAxis(panel), (AxisRange{1, 10000}));
  const QImage picture = panel.PlotBMP().Image();
  for (int j = 1; j <= form.SoundingData().Count(); ++j) {
    const QPoint dot = DotCentre(panel, form.SoundingData().AB2(j), form.SoundingData().Calculated(j));
    EXPECT_EQ(plot_test::PixelAt(picture, dot.x(), dot.y()), kBlue) << "point " << j;
  }
  form.StringGrid1->SetCells(1, 1, "50");
  Calculate();
  EXPECT_EQ(YAxis(panel), kApparentResistivityAxis);
  EXPECT_TRUE(lcl_test::SameImage(panel.PlotBMP().Image(), defaultModel, "default_model_after_widened_plot"));
}

TEST(DecadeMarkText, WritesDigitsWhereTheyReadAndFitAndTheExponentFormElsewhere) {
  const struct {
    long double decade;
    long double largestPlain;
    const char* text;
  } cases[] = {
      {0.001L, 10000, "1E-3"}, {0.01L, 10000, "1E-2"}, {0.1L, 10000, "0.1"},  {1, 10000, "1"},
      {1000, 10000, "1000"},   {10000, 10000, "10000"}, {1e5L, 10000, "1E5"}, {10000, 1000, "1E4"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecadeMarkText(c.decade, c.largestPlain), c.text);
}

using SoundingPlotPicture = kestrava::test::AgreedWindow;

// What a user sees of the plot's set-up, on its picture: a white plot
// area, the grid and marks of the standard logarithmic axes (AB/2 1 to
// 10000 m, four decades; 1 to 1000 ohm.m, three) and, after Calculate, a
// blue dot at every calculated point: the 5-pixel pen's square less a pixel
// all round, so that a red measured dot beneath it shows as a ring. The data lie
// far below the start model's curve, so no red dot covers a blue one.
TEST_F(SoundingPlotPicture, ShowsTheStandardLogAxesAndThreePixelBlueDotsAfterCalculate) {
  PasteAndLoad(DataText({{3, 2}, {10, 2}, {30, 2}, {100, 2}, {300, 2}, {1000, 2}}));
  ASSERT_EQ(Status(), "");
  Calculate();
  const TPlotPanel& panel = form.PlotPanel();
  const QImage picture = panel.PlotBMP().Image();
  const kestrava::PointMapping map = panel.Mapping();
  EXPECT_EQ(plot_test::PixelAt(picture, map.ColumnOfValue(3500), map.RowOfValue(3.5)), kWhite);

  EXPECT_TRUE(SameAxis(XAxis(panel), kAB2Axis));
  EXPECT_TRUE(SameAxis(YAxis(panel), kApparentResistivityAxis));
  EXPECT_TRUE(EveryDecadeMarked(panel));

  const kestrava::TSoundingData& data = form.SoundingData();
  ASSERT_EQ(data.Count(), 6);
  for (int i = 1; i <= data.Count(); ++i) {
    SCOPED_TRACE(i);
    const QPoint dot = DotCentre(panel, data.AB2(i), data.Calculated(i));
    for (int dx = -1; dx <= 1; ++dx) EXPECT_EQ(plot_test::PixelAt(picture, dot.x() + dx, dot.y()), kBlue) << dx;
    for (int dx : {-2, 2}) EXPECT_NE(plot_test::PixelAt(picture, dot.x() + dx, dot.y()), kBlue) << dx;
  }
}

}  // namespace

}  // namespace kestrava
