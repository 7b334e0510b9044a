// The plot at a device scale of 2, as on a high-density screen: drawn at
// twice the resolution with the same logical geometry, not enlarged. The
// same binary also runs under QT_SCALE_FACTOR=2, where the panel takes the
// scale from the screen.

#include "pixel_compare.h"
#include "plot_test_support.h"

#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace kestrava;
using plot_test::PanelHost;

QRect ToQRect(const lcl::TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

QImage Blocks(const QImage& image, int s) {
  QImage out(image.width() * s, image.height() * s, QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) out.setPixel(x, y, image.pixel(x / s, y / s));
  return out;
}

QImage Device(const QImage& image, const QRect& logical, int s) {
  QImage part = image.copy(logical.x() * s, logical.y() * s, logical.width() * s, logical.height() * s);
  part.setDevicePixelRatio(1);
  return part;
}

class DeviceScale : public ::testing::Test {
 protected:
  DeviceScale() {
    panel().SetDeviceScale(1);
    panel().SetMargin(20);
    panel().SetPlotMode(pmLine);
  }
  TPlotPanel& panel() { return host_.panel(); }
  // A slanted curve with a dot-free thin pen across the plot.
  void AddCurve() {
    for (int i = 0; i <= 10; ++i) panel().AddXY(i, -1 + 0.17L * i, lcl::clRed, 1);
  }
  PanelHost host_;
};

TEST_F(DeviceScale, AtTwoThePictureHasTwiceThePixelsAndTheSameLogicalGeometry) {
  AddCurve();
  const QImage once = panel().PlotBMP().Image().copy();
  const lcl::TRect plot = panel().PlotRect();

  panel().SetDeviceScale(2);
  panel().Replot();
  const QImage twice = panel().PlotBMP().Image().copy();
  EXPECT_EQ(panel().PlotRect(), plot) << "the layout is logical";
  ASSERT_EQ(twice.size(), once.size() * 2);
  EXPECT_EQ(panel().PlotBMP().Width(), once.width());

  // Frame and grid lines, one logical pixel wide, cover 2 × 2 device pixels
  // each: the plot area without the curve is the 1× picture in blocks.
  const lcl::TColor grid = panel().GridColor();
  int row = plot.Top + 1;  // a row off the horizontal grid lines
  while (plot_test::PixelAt(once, plot.Left + 1, row) == grid) ++row;
  EXPECT_EQ(plot_test::PixelAt(twice, plot.Left * 2, row * 2 + 1), grid);
  EXPECT_EQ(plot_test::PixelAt(twice, plot.Left * 2 + 1, row * 2), grid);
  EXPECT_NE(plot_test::PixelAt(twice, plot.Left * 2 + 2, row * 2), grid);
  panel().ClearData(1);
  const QImage emptyTwice = panel().PlotBMP().Image().copy();
  panel().SetDeviceScale(1);
  panel().Replot();
  const QImage emptyOnce = panel().PlotBMP().Image().copy();
  EXPECT_TRUE(lcl_test::SameImage(Blocks(emptyOnce.copy(ToQRect(plot)), 2), Device(emptyTwice, ToQRect(plot), 2),
                                  "empty_plot_at_2"));

  // The slanted curve steps in device pixels: some of its runs start on an
  // odd device column, which an enlarged 1× picture never shows.
  bool deviceStep = false;
  for (int y = plot.Top * 2; y < plot.Bottom * 2 && !deviceStep; ++y) {
    const std::vector<int> red = plot_test::ColumnsOfColour(twice, y, lcl::clRed);
    for (std::size_t i = 0; i < red.size() && !deviceStep; ++i)
      deviceStep = (i == 0 || red[i - 1] != red[i] - 1) && red[i] % 2 == 1;
  }
  EXPECT_TRUE(deviceStep);
}

TEST_F(DeviceScale, AtOneNothingChanges) {
  AddCurve();
  const QImage before = panel().PlotBMP().Image().copy();
  panel().SetDeviceScale(2);
  panel().Replot();
  panel().SetDeviceScale(1);
  panel().Replot();
  EXPECT_EQ(panel().PlotBMP().Image().devicePixelRatio(), 1);
  EXPECT_TRUE(lcl_test::SameImage(before, panel().PlotBMP().Image(), "back_at_1"));
}

TEST_F(DeviceScale, ThePanelFollowsTheScreensRatioAndPresentsItUnenlarged) {
  panel().SetDeviceScale(0);
  host_.parent().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host_.parent()));
  const qreal ratio = panel().devicePixelRatioF();
  const int expected = ratio > 1 ? static_cast<int>(std::ceil(ratio - 1e-9)) : 1;
  if (qgetenv("QT_SCALE_FACTOR") == "2") EXPECT_EQ(expected, 2) << "the run with a scaled screen";
  AddCurve();
  EXPECT_EQ(panel().DeviceScale(), expected);
  EXPECT_EQ(panel().PlotBMP().Canvas().Scale(), expected);
  EXPECT_EQ(panel().PlotBMP().Image().width(), panel().PlotBMP().Width() * expected);
  QTest::qWait(20);
  // What reaches the screen is the picture pixel for pixel.
  QImage shown = panel().grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect inner = ToQRect(panel().InnerRect());
  ASSERT_EQ(shown.size(), panel().size() * expected);
  shown.setDevicePixelRatio(expected);
  EXPECT_TRUE(lcl_test::SameImage(Device(panel().PlotBMP().Image(), inner, expected), Device(shown, inner, expected),
                                  "on_screen"));
}

}  // namespace
