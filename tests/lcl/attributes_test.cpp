// Colours, pens, brushes and fonts: conversions, change notifications and
// how face names resolve on this platform.

#include "lcl/bitmap.h"
#include "lcl/colors.h"
#include "lcl/font.h"
#include "lcl/pen_brush.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace lcl;

// Checks colours, pens, brushes and fonts mostly as plain objects, without looking at painted
// pixels. The colour tests send each table row through the conversions in both directions. The
// notification tests wrap a write in a temporary OnChange handler and count its calls, and the
// Assign test also keeps counters on the sources to show that they stay silent. The font tests go
// from attributes through ToQFont to Qt and back, so their results depend on the running
// application's font and palette and on the installed fonts.
TEST(Colors, NamedColoursMatchTheirRedGreenBlueParts) {
  struct Row {
    TColor color;
    int r, g, b;
  };
  // Red sits in the lowest byte: 0x030201 is red 1, green 2, blue 3. That row and the sky blue one
  // have three different parts, so they catch swapped channels that a grey would hide.
  for (const Row& row : {Row{clBlack, 0, 0, 0}, Row{clWhite, 255, 255, 255}, Row{clRed, 255, 0, 0},
                         Row{clBlue, 0, 0, 255}, Row{clSilver, 192, 192, 192}, Row{clGray, 128, 128, 128},
                         Row{clSkyBlue, 166, 202, 240}, Row{clMoneyGreen, 192, 220, 192},
                         Row{0x030201, 1, 2, 3}}) {
    SCOPED_TRACE(row.color);
    EXPECT_EQ(ToQColor(row.color), QColor(row.r, row.g, row.b));
    EXPECT_EQ(FromQColor(QColor(row.r, row.g, row.b)), row.color);
    EXPECT_EQ(FromQRgb(ToQRgb(row.color)), row.color);
    EXPECT_EQ(RGBToColor(row.r, row.g, row.b), row.color);
  }
}

TEST(Colors, SystemColoursResolveThroughTheApplicationPalette) {
  const QPalette palette = QGuiApplication::palette();
  // A system colour has no red, green and blue of its own, so the expected value is read from the
  // live palette instead of being written as a constant.
  EXPECT_EQ(ColorToRGB(clBtnFace), FromQColor(palette.color(QPalette::Button)));
  EXPECT_EQ(ColorToRGB(clWindow), FromQColor(palette.color(QPalette::Base)));
  EXPECT_EQ(ToQColor(clBtnFace), palette.color(QPalette::Button));
  // An ordinary colour passes through ColorToRGB unchanged.
  EXPECT_EQ(ColorToRGB(clSkyBlue), clSkyBlue);
}

// Counts the OnChange notifications an object raises.
template <class T>
int Notifications(T& object, const std::function<void()>& action) {
  // The handler also checks that the sender is the object itself, which is what lets one handler
  // serve several objects.
  int count = 0;
  object.SetOnChange([&count, &object](TObject* sender) {
    EXPECT_EQ(sender, &object);
    ++count;
  });
  action();
  // The handler refers to the local count, so it must be gone before the function returns. This
  // also removes a handler the object had before the call.
  object.SetOnChange(nullptr);
  return count;
}

TEST(Notifications, EveryWriteThatChangesAnAttributeRaisesOnChangeOnce) {
  TFont font;
  TPen pen;
  TBrush brush;
  // The closures share one font, pen and brush, so order matters: each value must differ from what
  // the rows before it left. Size 9, for example, gives height -12, which differs from the -15 of
  // the height row.
  const std::vector<std::pair<const char*, std::function<int()>>> writes = {
      {"font name", [&] { return Notifications(font, [&] { font.SetName("Times New Roman"); }); }},
      {"font height", [&] { return Notifications(font, [&] { font.SetHeight(-15); }); }},
      {"font size", [&] { return Notifications(font, [&] { font.SetSize(9); }); }},
      {"font colour", [&] { return Notifications(font, [&] { font.SetColor(clRed); }); }},
      {"font style", [&] { return Notifications(font, [&] { font.SetStyle(fsBold | fsItalic); }); }},
      {"pen colour", [&] { return Notifications(pen, [&] { pen.SetColor(clBlue); }); }},
      {"pen width", [&] { return Notifications(pen, [&] { pen.SetWidth(5); }); }},
      {"pen style", [&] { return Notifications(pen, [&] { pen.SetStyle(psDot); }); }},
      {"brush colour", [&] { return Notifications(brush, [&] { brush.SetColor(clGray); }); }},
  };
  for (const auto& [name, write] : writes) {
    SCOPED_TRACE(name);
    // The first call changes the attribute and the second repeats the same value on the same
    // object, so only the first may notify.
    EXPECT_EQ(write(), 1);
    EXPECT_EQ(write(), 0) << "writing the value it already has";
  }
}

TEST(Notifications, AssignCopiesEverythingAndRaisesOnlyTheTargetsOnChangeOnce) {
  TFont source;
  source.SetName("Courier New");
  source.SetHeight(-15);
  source.SetColor(clBlue);
  source.SetStyle(fsUnderline);
  int sourceCount = 0;
  // This counter stays installed until the end of the test, so the final check also covers the
  // canvas calls further down.
  source.SetOnChange([&](TObject*) { ++sourceCount; });

  TFont target;
  EXPECT_EQ(Notifications(target, [&] { target.Assign(source); }), 1);
  EXPECT_EQ(target.Name(), "Courier New");
  EXPECT_EQ(target.Height(), -15);
  EXPECT_EQ(target.Color(), clBlue);
  EXPECT_EQ(target.Style(), TFontStyles{fsUnderline});
  // A repeated Assign still notifies, unlike a setter given the value it already has.
  EXPECT_EQ(Notifications(target, [&] { target.Assign(source); }), 1) << "even when nothing differs";

  TPen pen, penSource;
  penSource.SetWidth(5);
  penSource.SetColor(clRed);
  penSource.SetStyle(psDash);
  int penSourceCount = 0;
  penSource.SetOnChange([&](TObject*) { ++penSourceCount; });
  EXPECT_EQ(Notifications(pen, [&] { pen.Assign(penSource); }), 1);
  EXPECT_EQ(pen.Width(), 5);
  EXPECT_EQ(pen.Color(), clRed);
  EXPECT_EQ(pen.Style(), psDash);

  // A canvas takes attributes into its own objects without telling the source.
  TBitmap bitmap;
  bitmap.Canvas().SetFont(source);
  bitmap.Canvas().Font().Assign(source);
  bitmap.Canvas().SetPen(penSource);
  EXPECT_EQ(bitmap.Canvas().Font().Height(), -15);
  EXPECT_EQ(bitmap.Canvas().Pen().Width(), 5);
  // And later changes on the canvas stay there.
  bitmap.Canvas().Font().SetColor(clRed);
  bitmap.Canvas().Pen().SetWidth(1);
  EXPECT_EQ(source.Color(), clBlue);
  EXPECT_EQ(penSource.Width(), 5);
  EXPECT_EQ(sourceCount, 0);
  EXPECT_EQ(penSourceCount, 0);
}

TEST(Fonts, SizeInPointsAndHeightInPixelsConvertAtNinetySixPixelsPerInch) {
  struct Row {
    int size, height;
  };
  // Height is minus size times 96 / 72, rounded to a whole pixel: 10 points are 13.33 pixels,
  // stored as -13, and reading back gives 9.75, which rounds to 10. A negative size turns into a
  // positive height.
  for (const Row& row : {Row{9, -12}, Row{12, -16}, Row{10, -13}, Row{0, 0}, Row{-9, 12}}) {
    SCOPED_TRACE(row.size);
    TFont font;
    font.SetSize(row.size);
    EXPECT_EQ(font.Height(), row.height);
    EXPECT_EQ(font.Size(), row.size);
  }
  TFont font;
  font.SetHeight(-15);  // character height 15 is 11.25 points
  EXPECT_EQ(font.Size(), 11);
  // 17 pixels are 12.75 points, so 13 shows that the size is rounded to the nearest point and not
  // cut off.
  font.SetHeight(-17);
  EXPECT_EQ(font.Size(), 13);
}

TEST(Fonts, WindowsFaceNamesResolveToTheirLiberationTwins) {
  struct Row {
    const char* name;
    const char* family;
  };
  // The second row differs from the first only in letter case and must find the same family.
  for (const Row& row : {Row{"Times New Roman", "Liberation Serif"}, Row{"Times new roman", "Liberation Serif"},
                         Row{"Courier New", "Liberation Mono"}}) {
    SCOPED_TRACE(row.name);
    TFont font;
    font.SetName(row.name);
    font.SetHeight(-15);
    const QFont q = ToQFont(font);
    // QFontInfo describes the font Qt really matched, while QFont only holds the request.
    const QFontInfo info(q);
    EXPECT_EQ(info.family().toStdString(), row.family) << "is fonts-liberation installed?";
    EXPECT_EQ(info.pixelSize(), 15);
  }
}

TEST(Fonts, APositiveHeightIsTheCellHeight) {
  TBitmap bitmap;
  auto& font = bitmap.Canvas().Font();
  font.SetName("Times New Roman");
  font.SetHeight(-15);
  // The cell is measured from a font given by character height, then fed back as a positive
  // height. Rounding to whole pixels may move the result by one, and the characters themselves
  // must come out smaller than the cell.
  const int cell = bitmap.Canvas().TextHeight("Ag");
  font.SetHeight(cell);
  EXPECT_NEAR(bitmap.Canvas().TextHeight("Ag"), cell, 1);
  EXPECT_LT(ToQFont(font).pixelSize(), cell);
}

TEST(Fonts, QtFontsRoundTripThroughTheFontAttributes) {
  QFont q("Times New Roman");
  q.setPixelSize(15);
  q.setBold(true);
  TFont font;
  int changes = 0;
  font.SetOnChange([&](TObject*) { ++changes; });
  AssignQFont(font, q, clBlue);
  // Name, height, colour and style all change here, yet the listener hears of it once.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(font.Name(), "Times New Roman");
  EXPECT_EQ(font.Height(), -15);
  EXPECT_EQ(font.Color(), clBlue);
  EXPECT_EQ(font.Style(), TFontStyles{fsBold});
  const QFont back = ToQFont(font);
  EXPECT_EQ(back.family(), q.family());
  EXPECT_EQ(back.pixelSize(), 15);
  EXPECT_TRUE(back.bold());

  // A QFont made in points reports a pixel size of -1, so the height has to be worked out from the
  // points.
  QFont points("Courier New", 9);  // in points: 12 pixels at 96 per inch
  AssignQFont(font, points, clBlack);
  EXPECT_EQ(font.Height(), -12);
}

TEST(Fonts, TheDefaultFaceIsTheApplicationsFace) {
  TFont font;
  EXPECT_EQ(font.Name(), "default");
  EXPECT_EQ(ToQFont(font).family(), QGuiApplication::font().family());
  // A pixel size above 0 shows that the default font is also requested in pixels, since Qt returns
  // -1 for one set in points.
  EXPECT_GT(ToQFont(font).pixelSize(), 0);
}

}  // namespace
