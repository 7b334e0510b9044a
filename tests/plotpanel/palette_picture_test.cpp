// The panel's small picture, as the program finds it in its resource list.

#include "lcl/resources.h"
#include "plotpanel/palette_picture.h"

#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The lookup comes before the registering call further down, so it can succeed only through a
// registration that has already run.
TEST(PalettePicture, IsRegisteredAtStartAsATwentyThreePixelXpmInFiveColours) {
  const lcl::TLResource* resource = lcl::LazarusResources().Find("tplotpanel");
  ASSERT_NE(resource, nullptr);
  EXPECT_EQ(resource->ValueType, "XPM");
  kestrava::RegisterPlotPanelPicture();
  // The upper-case spelling must give the same pointer, so the lookup ignores case here and the
  // entry was neither doubled nor replaced.
  EXPECT_EQ(lcl::LazarusResources().Find("TPLOTPANEL"), resource) << "registering again adds nothing";

  QImage image;
  ASSERT_TRUE(image.loadFromData(QByteArray::fromStdString(resource->Value), "XPM"));
  EXPECT_EQ(image.size(), QSize(23, 23));
  // A QRgb carries alpha too, so the transparent corner counts as a colour of its own:
  // transparent, black, white, silver and red make five.
  QSet<QRgb> colours;
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 23; ++x) colours.insert(image.pixel(x, y));
  EXPECT_EQ(colours.size(), 5);

  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "open corner";
  EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 0)) << "frame";
  EXPECT_EQ(image.pixel(22, 11), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(3, 3), qRgb(255, 255, 255)) << "field";
  EXPECT_EQ(image.pixel(11, 3), qRgb(192, 192, 192)) << "cross";
  EXPECT_EQ(image.pixel(3, 11), qRgb(192, 192, 192));
  EXPECT_EQ(image.pixel(19, 5), qRgb(255, 0, 0)) << "curve";
  EXPECT_EQ(image.pixel(3, 17), qRgb(255, 0, 0));
}

}  // namespace
