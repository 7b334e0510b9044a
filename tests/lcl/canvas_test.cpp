// The canvas's pixel rules, checked on small bitmaps: exclusive right and
// bottom edges, LineTo without its end point, clipping, opaque text.

#include "lcl/bitmap.h"
#include "pixel_compare.h"

#include <gtest/gtest.h>

namespace {

using lcl::TBitmap;
using lcl_test::ImageFromRows;
using lcl_test::SameImage;

// Draws on small bitmaps and compares the result with pictures typed as rows of characters, one
// character per pixel. This palette gives each character its colour; the near-black ones serve as
// labels that show where a copied pixel came from. Tables of cases go through one checker that
// fixes the pen to red and the brush to blue, while wide pens and text are checked by reading
// pixels back. The last tests draw at a device scale of 2 and compare with enlarged pictures from
// scale 1 or with single device pixels.
const lcl_test::Palette kPalette = {
    {'.', lcl::clWhite}, {'#', lcl::clRed}, {'o', lcl::clBlue}, {'g', lcl::clGray},
    {'a', 0x000001}, {'b', 0x000002}, {'c', 0x000003}, {'d', 0x000004}, {'e', 0x000005},
    {'f', 0x000006}, {'h', 0x000007}, {'i', 0x000008}, {'j', 0x000009}};

// Gives the bitmap the size of the typed picture and then writes every pixel through the canvas,
// so nothing of its former content remains.
void Load(TBitmap& bitmap, const std::vector<std::string>& rows) {
  const QImage image = ImageFromRows(rows, kPalette);
  bitmap.SetSize(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) bitmap.Canvas().SetPixels(x, y, lcl::FromQRgb(image.pixel(x, y)));
}

// An all-white picture, the expected result wherever a drawing must leave no trace.
std::vector<std::string> Blank(int width, int height) {
  return std::vector<std::string>(height, std::string(width, '.'));
}

// One drawing and the picture it must give. The expected rows also set the size of the bitmap, so
// a case about clipping chooses its edges by the size of its picture.
struct Case {
  const char* name;
  std::function<void(lcl::TCanvas&)> draw;
  std::vector<std::string> expected;
};

// Runs each case on a fresh bitmap, so a pen style set by one case cannot reach the next. Every
// case needs at least one expected row, because the width is taken from the first.
void CheckCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap bitmap;
    bitmap.SetSize(static_cast<int>(c.expected[0].size()), static_cast<int>(c.expected.size()));
    bitmap.Canvas().Pen().SetColor(lcl::clRed);
    bitmap.Canvas().Brush().SetColor(lcl::clBlue);
    c.draw(bitmap.Canvas());
    EXPECT_TRUE(SameImage(ImageFromRows(c.expected, kPalette), bitmap.Image(), c.name, kPalette));
  }
}

TEST(Canvas, NewBitmapIsEmptyAndGrowsWhite) {
  TBitmap bitmap;
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.Height(), 0);
  // Width and height are set one at a time, so the bitmap passes through 4 by 0 before it has any
  // pixels.
  bitmap.SetWidth(4);
  bitmap.SetHeight(3);
  EXPECT_TRUE(SameImage(ImageFromRows(Blank(4, 3), kPalette), bitmap.Image(), "new_bitmap", kPalette));
}

TEST(Canvas, ResizingABitmapKeepsTheSharedPart) {
  TBitmap bitmap;
  Load(bitmap, {"ab", "cd"});
  // From 2 by 2 to 3 by 1: the first row stays, the second is dropped and the new third column is
  // white.
  bitmap.SetSize(3, 1);
  EXPECT_TRUE(SameImage(ImageFromRows({"ab."}, kPalette), bitmap.Image(), "resized_bitmap", kPalette));
}

TEST(Canvas, ABitmapWithASideOfZeroDrawsNothingAndGrowsWhiteAgain) {
  TBitmap bitmap;
  Load(bitmap, {"ab", "cd"});
  // Only the width goes to zero; the height of 2 is remembered, so setting the width again is
  // enough to get a 2 by 2 picture.
  bitmap.SetWidth(0);
  EXPECT_EQ(bitmap.Height(), 2);
  bitmap.Canvas().FillRect(0, 0, 2, 2);
  EXPECT_EQ(bitmap.Canvas().Pixels(0, 0), lcl::clNone);
  bitmap.SetWidth(2);
  // Neither the old labels nor the blue fill may come back: regrown pixels start white.
  EXPECT_TRUE(SameImage(ImageFromRows(Blank(2, 2), kPalette), bitmap.Image(), "zero_width_regrown", kPalette));
}

// FillRect(1, 1, 4, 3) paints columns 1 to 3 and rows 1 to 2, so the width is right minus left. A
// rectangle whose right lies left of its left is empty and is not turned round. Coordinates
// outside the image are cut: (-5, -5, 2, 1) leaves columns 0 and 1 of row 0.
TEST(Canvas, FillRectIncludesLeftAndTopAndExcludesRightAndBottom) {
  CheckCases({
      {"inside", [](auto& c) { c.FillRect(lcl::Rect(1, 1, 4, 3)); },
       {"......",
        ".ooo..",
        ".ooo..",
        "......"}},
      {"one pixel", [](auto& c) { c.FillRect(2, 1, 3, 2); },
       {"......",
        "..o...",
        "......",
        "......"}},
      {"zero width", [](auto& c) { c.FillRect(2, 0, 2, 4); }, Blank(6, 4)},
      {"right left of left", [](auto& c) { c.FillRect(4, 1, 2, 3); }, Blank(6, 4)},
      {"cut at the image edges", [](auto& c) { c.FillRect(-5, -5, 2, 1); c.FillRect(4, 2, 50, 50); },
       {"oo....",
        "......",
        "....oo",
        "....oo"}},
  });
}

// The border lies inside the exclusive edges: (1, 0, 6, 4) has its border in columns 1 and 5 and
// rows 0 and 3, with the brush in between. With a clear pen the brush takes the border pixels too.
// Clipping does not move the border: (-1, 1, 3, 10) on a picture three wide loses its left and
// bottom sides, and blue runs up to the image edge.
TEST(Canvas, RectangleOutlinesItsOwnBorderPixelsInThePen) {
  CheckCases({
      {"outline and interior", [](auto& c) { c.Rectangle(1, 0, 6, 4); },
       {".#####.",
        ".#ooo#.",
        ".#ooo#.",
        ".#####.",
        "......."}},
      {"two by two has no interior", [](auto& c) { c.Rectangle(lcl::Rect(0, 0, 2, 2)); },
       {"##.",
        "##.",
        "..."}},
      {"one pixel", [](auto& c) { c.Rectangle(1, 1, 2, 2); },
       {"...",
        ".#.",
        "..."}},
      {"empty", [](auto& c) { c.Rectangle(2, 2, 2, 3); }, Blank(3, 3)},
      {"clear pen fills the whole rectangle",
       [](auto& c) { c.Pen().SetStyle(lcl::psClear); c.Rectangle(0, 0, 2, 2); },
       {"oo.",
        "oo.",
        "..."}},
      {"cut at the image edges", [](auto& c) { c.Rectangle(-1, 1, 3, 10); },
       {"...",
        "###",
        "oo#",
        "oo#"}},
  });
}

// The start is painted and the end is not, so direction matters: 1 to 5 paints columns 1 to 4, but
// 5 to 1 paints columns 5 to 2. This is what lets a polyline paint a joint once, since the corner
// (3, 0) is left out by the first line and painted as the start of the second.
TEST(Canvas, LineToLeavesOutItsEndPoint) {
  // A sloped line takes one step per pixel along its longer axis and rounds the other, halves
  // going forward. From (0, 0) to (8, 2), y is x / 4, so columns 0 and 1 are in row 0, columns 2
  // to 5 in row 1 and columns 6 and 7 in row 2. The far-away case spans 4,000,000,000 pixels, more
  // than a signed 32-bit difference can hold. The dotted pen paints columns 0, 3 and 6.
  CheckCases({
      {"horizontal", [](auto& c) { c.MoveTo(1, 1); c.LineTo(5, 1); },
       {"......",
        ".####.",
        "......"}},
      {"horizontal backwards", [](auto& c) { c.MoveTo(5, 1); c.LineTo(1, 1); },
       {"......",
        "..####",
        "......"}},
      {"vertical", [](auto& c) { c.MoveTo(1, 0); c.LineTo(1, 3); },
       {".#.",
        ".#.",
        ".#.",
        "..."}},
      {"vertical upwards", [](auto& c) { c.MoveTo(1, 3); c.LineTo(1, 0); },
       {"...",
        ".#.",
        ".#.",
        ".#."}},
      {"diagonal", [](auto& c) { c.MoveTo(0, 0); c.LineTo(4, 4); },
       {"#....",
        ".#...",
        "..#..",
        "...#.",
        "....."}},
      {"anti-diagonal", [](auto& c) { c.MoveTo(4, 0); c.LineTo(0, 4); },
       {"....#",
        "...#.",
        "..#..",
        ".#...",
        "....."}},
      {"shallow slope", [](auto& c) { c.MoveTo(0, 0); c.LineTo(8, 2); },
       {"##.......",
        "..####...",
        "......##."}},
      {"steep slope", [](auto& c) { c.MoveTo(0, 0); c.LineTo(2, 4); },
       {"#..",
        ".#.",
        ".#.",
        "..#",
        "..."}},
      {"zero length", [](auto& c) { c.MoveTo(1, 1); c.LineTo(1, 1); }, Blank(3, 3)},
      {"polyline paints each joint once", [](auto& c) { c.MoveTo(0, 0); c.LineTo(3, 0); c.LineTo(3, 3); },
       {"####",
        "...#",
        "...#",
        "...."}},
      {"cut at the image edges", [](auto& c) { c.MoveTo(-2, 1); c.LineTo(9, 1); },
       {"....",
        "####",
        "...."}},
      {"far-away end points", [](auto& c) { c.MoveTo(-2000000000, 1); c.LineTo(2000000000, 1); },
       {"....",
        "####",
        "...."}},
      {"clear pen draws nothing", [](auto& c) { c.Pen().SetStyle(lcl::psClear); c.MoveTo(0, 1); c.LineTo(3, 1); },
       Blank(4, 3)},
      {"dotted pen paints every third pixel", [](auto& c) { c.Pen().SetStyle(lcl::psDot); c.MoveTo(0, 0); c.LineTo(8, 0); },
       {"#..#..#.."}},
  });
}

TEST(Canvas, LineToMovesThePenToItsEndPoint) {
  TBitmap bitmap;
  bitmap.SetSize(5, 5);
  bitmap.Canvas().MoveTo(1, 1);
  bitmap.Canvas().LineTo(3, 4);
  // The pen rests on the end point although that pixel is unpainted, so a following LineTo starts
  // there and fills it.
  EXPECT_EQ(bitmap.Canvas().PenPos(), lcl::Point(3, 4));
}

// Rows (or columns) painted across the middle of a wide line.
std::vector<int> PaintedAcross(const QImage& image, bool column, int at) {
  std::vector<int> painted;
  // With column set, the scan runs down column `at` and returns row numbers; otherwise it runs
  // along row `at` and returns column numbers.
  const int n = column ? image.height() : image.width();
  for (int i = 0; i < n; ++i) {
    const QRgb p = column ? image.pixel(at, i) : image.pixel(i, at);
    // Whatever is not white counts as painted, whatever the pen's colour.
    if (lcl::FromQRgb(p) != lcl::clWhite) painted.push_back(i);
  }
  return painted;
}

TEST(Canvas, AWidePenDrawsALineOfItsWidthCentredOnThePath) {
  for (int width : {2, 3, 5}) {
    SCOPED_TRACE(width);
    TBitmap bitmap;
    bitmap.SetSize(40, 40);
    auto& canvas = bitmap.Canvas();
    canvas.Pen().SetWidth(width);
    canvas.Pen().SetColor(lcl::clRed);
    canvas.MoveTo(5, 10);
    canvas.LineTo(30, 10);  // horizontal through row 10
    canvas.MoveTo(20, 15);
    canvas.LineTo(20, 35);  // vertical through column 20
    std::vector<int> rows, columns;
    // An even width puts its extra pixel after the path (right of it, below it).
    for (int i = 0; i < width; ++i) {
      // The integer division puts the odd pixel after the path: width 2 gives rows 10 and 11,
      // width 3 gives 9 to 11, and width 5 gives 8 to 12.
      rows.push_back(10 - (width - 1) / 2 + i);
      columns.push_back(20 - (width - 1) / 2 + i);
    }
    // Column 15 and row 25 each cross just one of the two lines. Even at width 5 the vertical line
    // covers only columns 18 to 22, so it stays out of the first scan.
    EXPECT_EQ(PaintedAcross(bitmap.Image(), true, 15), rows);
    std::vector<int> across = PaintedAcross(bitmap.Image(), false, 25);
    EXPECT_EQ(across, columns);
    EXPECT_EQ(canvas.Pixels(5, 10), lcl::clRed);
  }
}

TEST(Canvas, AWidePenOutlinesARectangleCentredOnItsBorderPixels) {
  TBitmap bitmap;
  bitmap.SetSize(20, 20);
  auto& canvas = bitmap.Canvas();
  canvas.Pen().SetWidth(3);
  canvas.Pen().SetColor(lcl::clRed);
  canvas.Brush().SetColor(lcl::clBlue);
  canvas.Rectangle(5, 5, 15, 15);  // border pixels: rows and columns 5 and 14
  // A pen of 3 reaches one pixel to each side of its border pixel: 5 gives 4 to 6, and 14 gives 13
  // to 15.
  const std::vector<int> outline = {4, 5, 6, 13, 14, 15};
  std::vector<int> red;
  // Column 10, and below it row 10, pass through the middle of the rectangle, so each meets two
  // opposite sides and no corner.
  for (int y = 0; y < 20; ++y)
    if (canvas.Pixels(10, y) == lcl::clRed) red.push_back(y);
  EXPECT_EQ(red, outline);
  red.clear();
  for (int x = 0; x < 20; ++x)
    if (canvas.Pixels(x, 10) == lcl::clRed) red.push_back(x);
  EXPECT_EQ(red, outline);
  EXPECT_EQ(canvas.Pixels(10, 10), lcl::clBlue);
  EXPECT_EQ(canvas.Pixels(4, 4), lcl::clRed);  // square corners
}

TEST(Canvas, PixelsReadAndWriteOnePixelAndIgnoreTheOutside) {
  TBitmap bitmap;
  bitmap.SetSize(3, 2);
  auto& canvas = bitmap.Canvas();
  canvas.SetPixels(2, 1, lcl::clSkyBlue);
  // Column 3 is the first one outside a bitmap three wide. Writes there and at -1 are dropped, and
  // reading outside gives clNone instead of a colour.
  canvas.SetPixels(3, 1, lcl::clRed);
  canvas.SetPixels(-1, 0, lcl::clRed);
  EXPECT_EQ(canvas.Pixels(2, 1), lcl::clSkyBlue);
  EXPECT_EQ(canvas.Pixels(0, 0), lcl::clWhite);
  EXPECT_EQ(canvas.Pixels(3, 1), lcl::clNone);
  EXPECT_EQ(canvas.Pixels(0, -1), lcl::clNone);
  // Sky blue is not in the shared palette, so this comparison brings its own.
  EXPECT_TRUE(SameImage(ImageFromRows({"...", "..?"}, {{'.', lcl::clWhite}, {'?', lcl::clSkyBlue}}),
                        bitmap.Image(), "pixels"));
}

// Cutting one rectangle must cut the other by the same amount, or the picture would shift. With
// the destination at (-2, -1), the source pixel landing on (0, 0) is (2, 1), the 'f'. With the
// source starting at (-1, -1), its pixel (0, 0) lands on (1, 1), and the places with no source
// pixel keep their white. An empty source paints nothing even when the destination has a size.
TEST(Canvas, CopyRectCopiesPixelForPixelClippedToBothImages) {
  const std::vector<std::string> source = {"abc", "def", "hij"};
  struct CopyCase {
    const char* name;
    lcl::TRect dest, src;
    std::vector<std::string> expected;
  };
  const std::vector<CopyCase> cases = {
      {"whole source", lcl::Rect(1, 1, 4, 4), lcl::Rect(0, 0, 3, 3),
       {".....", ".abc.", ".def.", ".hij.", "....."}},
      {"part of the source", lcl::Rect(0, 3, 2, 5), lcl::Rect(1, 1, 3, 3),
       {".....", ".....", ".....", "ef...", "ij..."}},
      {"source reaching outside its image", lcl::Rect(0, 0, 4, 4), lcl::Rect(-1, -1, 3, 3),
       {".....", ".abc.", ".def.", ".hij.", "....."}},
      {"destination reaching outside", lcl::Rect(3, 3, 6, 6), lcl::Rect(0, 0, 3, 3),
       {".....", ".....", ".....", "...ab", "...de"}},
      {"destination before the origin", lcl::Rect(-2, -1, 1, 2), lcl::Rect(0, 0, 3, 3),
       {"f....", "j....", ".....", ".....", "....."}},
      {"zero-width destination", lcl::Rect(1, 1, 1, 4), lcl::Rect(0, 0, 3, 3),
       {".....", ".....", ".....", ".....", "....."}},
      {"zero-height source", lcl::Rect(1, 1, 4, 4), lcl::Rect(0, 2, 3, 2),
       {".....", ".....", ".....", ".....", "....."}},
      {"nothing in common", lcl::Rect(7, 7, 10, 10), lcl::Rect(0, 0, 3, 3),
       {".....", ".....", ".....", ".....", "....."}},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap from, to;
    Load(from, source);
    // The target is larger than the 3 by 3 source and starts white, so pixels painted outside the
    // destination would show up.
    to.SetSize(5, 5);
    to.Canvas().CopyRect(c.dest, from.Canvas(), c.src);
    EXPECT_TRUE(SameImage(ImageFromRows(c.expected, kPalette), to.Image(), c.name, kPalette));
  }
}

TEST(Canvas, CopyRectWithinOneCanvasReadsThePixelsBeforeTheCopy) {
  // The two directions need opposite copying orders. Moving right and down, a plain forward loop
  // would write 'a' over 'e' at (1, 1) before 'e' had been read for (2, 2); moving back, a
  // backward loop would fail in the same way.
  for (int shift : {-1, 1}) {
    SCOPED_TRACE(shift);
    TBitmap bitmap;
    Load(bitmap, {"abc.", "def.", "hij.", "...."});
    const auto r = lcl::Rect(0, 0, 3, 3);
    // Overlapping destination, moved by one pixel right and down (or back).
    TBitmap expected;
    Load(expected, {"abc.", "def.", "hij.", "...."});
    // The deep copy must be taken before CopyRect, because the expected picture is built from
    // these untouched pixels.
    const QImage before = bitmap.Image().copy();
    lcl::TRect dest = r, src = r;
    if (shift > 0) { dest = lcl::Rect(1, 1, 4, 4); } else { src = lcl::Rect(1, 1, 4, 4); }
    bitmap.Canvas().CopyRect(dest, bitmap.Canvas(), src);
    // Only the destination is overwritten in the expected picture, so the rest must keep its
    // original pixels.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x)
        expected.Canvas().SetPixels(dest.Left + x, dest.Top + y,
                                    lcl::FromQRgb(before.pixel(src.Left + x, src.Top + y)));
    EXPECT_TRUE(SameImage(expected.Image(), bitmap.Image(), "copy_within", kPalette));
  }
}

TEST(Canvas, CopyRectScalesBetweenRectanglesOfDifferentSizes) {
  TBitmap from, to;
  Load(from, {"ab", "de"});
  to.SetSize(4, 4);
  // Each source pixel becomes a 2 by 2 block with no blending: destination columns 0 and 1 read
  // source column 0, and columns 2 and 3 read column 1.
  to.Canvas().CopyRect(lcl::Rect(0, 0, 4, 4), from.Canvas(), lcl::Rect(0, 0, 2, 2));
  EXPECT_TRUE(SameImage(ImageFromRows({"aabb", "aabb", "ddee", "ddee"}, kPalette), to.Image(), "scaled", kPalette));
}

TEST(Canvas, TextOutPaintsABackgroundOfExactlyTextWidthByTextHeight) {
  for (const char* text : {"100", "0.000", "AB/2, meter"}) {
    SCOPED_TRACE(text);
    TBitmap bitmap;
    bitmap.SetSize(120, 40);
    auto& canvas = bitmap.Canvas();
    canvas.Font().SetName("Times New Roman");
    canvas.Font().SetHeight(-15);
    canvas.Font().SetColor(lcl::clBlack);
    canvas.Brush().SetColor(lcl::clSkyBlue);
    canvas.TextOut(7, 5, text);

    const int w = canvas.TextWidth(text);
    const int h = canvas.TextHeight(text);
    // These stop the test at once, because with an empty text box the loops below would run zero
    // times and prove nothing.
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    // Sky blue differs from the white bitmap, so the painted area shows the background box even
    // where no glyph reaches its edge.
    EXPECT_EQ(lcl_test::PaintedArea(bitmap.Image(), lcl::clWhite), QRect(7, 5, w, h));
    // The top row lies in the font's leading: pure background.
    for (int x = 7; x < 7 + w; ++x) EXPECT_EQ(canvas.Pixels(x, 5), lcl::clSkyBlue) << x;
    // And the glyphs are there, in the font colour.
    bool inked = false;
    // One pixel of exactly the font colour is enough.
    for (int y = 5; y < 5 + h; ++y)
      for (int x = 7; x < 7 + w; ++x) inked |= canvas.Pixels(x, y) == lcl::clBlack;
    EXPECT_TRUE(inked);
  }
}

TEST(Canvas, TextMetricsFollowTheFontAndNotThePaintDevice) {
  TBitmap bitmap;
  bitmap.SetSize(10, 10);
  auto& canvas = bitmap.Canvas();
  canvas.Font().SetName("Times New Roman");
  canvas.Font().SetSize(9);
  const int height9pt = canvas.TextHeight("0");
  const int width9pt = canvas.TextWidth("0.000");
  // Size 9 and height -12 are the same font, as 9 * 96 / 72 is 12, so both measurements must agree
  // exactly.
  canvas.Font().SetHeight(-12);  // 9 points at 96 pixels per inch
  EXPECT_EQ(canvas.TextHeight("0"), height9pt);
  EXPECT_EQ(canvas.TextWidth("0.000"), width9pt);
  canvas.Font().SetHeight(-24);
  EXPECT_GT(canvas.TextHeight("0"), height9pt);
  EXPECT_GT(canvas.TextWidth("0.000"), width9pt);
  EXPECT_EQ(canvas.TextWidth(""), 0);
}

}  // namespace

// At a device scale of 2 the logical pixel rules stay as they are, each
// logical pixel becoming a 2 × 2 block; slanted lines step in device pixels.
namespace scaled {

// `image` enlarged by `s` pixel for pixel, as an enlarged 1× picture looks.
QImage Blocks(const QImage& image, int s) {
  // Integer division picks the source pixel: with `s` at 2, output columns 6 and 7 both read
  // column 3.
  QImage out(image.width() * s, image.height() * s, QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) out.setPixel(x, y, image.pixel(x / s, y / s));
  return out;
}

// Draws in logical coordinates and returns the device pixels, so the default 9 by 7 comes back as
// 18 by 14 at scale 2. The copy keeps the picture independent of the local bitmap, and the pixel
// ratio is set back to 1 so that the image counts as a plain one of that size.
QImage Drawn(int scale, const std::function<void(lcl::TCanvas&)>& draw, int width = 9, int height = 7) {
  TBitmap bitmap;
  bitmap.SetScale(scale);
  bitmap.SetSize(width, height);
  bitmap.Canvas().Pen().SetColor(lcl::clRed);
  bitmap.Canvas().Brush().SetColor(lcl::clBlue);
  draw(bitmap.Canvas());
  QImage image = bitmap.Image().copy();
  image.setDevicePixelRatio(1);
  return image;
}

}  // namespace scaled

// Each drawing is made once at scale 1 and once at scale 2, and the first, enlarged, must equal
// the second. This only works for drawings along the axes, because a slanted line has finer steps
// at scale 2.
TEST(Canvas, AtScaleTwoEveryRuleHoldsForLogicalPixelsAtTwiceTheResolution) {
  const std::vector<std::pair<const char*, std::function<void(lcl::TCanvas&)>>> draws = {
      {"fill_rect", [](lcl::TCanvas& c) { c.FillRect(1, 2, 5, 4); }},
      {"fill_rect_clipped", [](lcl::TCanvas& c) { c.FillRect(-3, 5, 20, 40); }},
      {"rectangle", [](lcl::TCanvas& c) { c.Rectangle(1, 1, 6, 5); }},
      {"dashed_rectangle",
       [](lcl::TCanvas& c) {
         // The dots are counted in logical pixels too, so each becomes a 2 by 2 block.
         c.Pen().SetStyle(lcl::psDot);
         c.Rectangle(0, 0, 8, 6);
       }},
      {"row_and_column",
       [](lcl::TCanvas& c) {
         c.MoveTo(1, 1);
         c.LineTo(7, 1);  // (7, 1) left out
         c.LineTo(7, 6);
       }},
      {"line_leaving_the_picture",
       [](lcl::TCanvas& c) {
         c.MoveTo(4, 3);
         c.LineTo(40, 3);
       }},
      {"pixels",
       [](lcl::TCanvas& c) {
         c.SetPixels(0, 0, lcl::clGray);
         c.SetPixels(8, 6, lcl::clRed);
         c.SetPixels(9, 6, lcl::clRed);  // outside: nothing
       }},
      {"copy_within",
       [](lcl::TCanvas& c) {
         c.FillRect(0, 0, 2, 2);
         c.CopyRect(lcl::Rect(3, 3, 5, 5), c, lcl::Rect(0, 0, 2, 2));
       }},
  };
  for (const auto& [name, draw] : draws) {
    SCOPED_TRACE(name);
    const QImage once = scaled::Drawn(1, draw);
    const QImage twice = scaled::Drawn(2, draw);
    // The sizes must agree before the pixels can be compared one by one.
    ASSERT_EQ(twice.size(), once.size() * 2);
    EXPECT_TRUE(SameImage(scaled::Blocks(once, 2), twice, name, kPalette));
  }
  TBitmap bitmap;
  bitmap.SetScale(2);
  bitmap.SetSize(9, 7);
  EXPECT_EQ(bitmap.Canvas().Width(), 9) << "the canvas speaks logical pixels";
  EXPECT_EQ(bitmap.Canvas().Height(), 7);
  bitmap.Canvas().SetPixels(3, 2, lcl::clRed);
  EXPECT_EQ(bitmap.Canvas().Pixels(3, 2), lcl::clRed);
  // Logical pixel (3, 2) covers device columns 6 and 7 and rows 4 and 5, so (7, 5) is its last
  // device pixel and (8, 5) already belongs to its right neighbour.
  EXPECT_EQ(bitmap.Canvas().DevicePixels(7, 5), lcl::clRed);
  EXPECT_EQ(bitmap.Canvas().DevicePixels(8, 5), lcl::clWhite);
}

TEST(Canvas, AtScaleTwoASlantedLineStepsInDevicePixels) {
  // (0, 0) to (4, 2): walked from device (0, 0) to (8, 4), two device pixels
  // thick across the walk, its end left out.
  const QImage twice = scaled::Drawn(
      2,
      [](lcl::TCanvas& c) {
        c.MoveTo(0, 0);
        c.LineTo(4, 2);
      },
      5, 3);
  // Along the walk y is x / 2 with halves rounded forward, and each column paints that row and the
  // one below: column 1 has rows 1 and 2, column 7 has rows 4 and 5. Column 8, the end, stays
  // white. Steps in logical pixels would give whole 2 by 2 blocks instead.
  EXPECT_TRUE(SameImage(ImageFromRows({"#.........",
                                       "###.......",
                                       ".####.....",
                                       "...####...",
                                       ".....###..",
                                       ".......#.."},
                                      kPalette),
                        twice, "slanted_at_2", kPalette));
}

TEST(Canvas, AtScaleTwoTextKeepsItsLogicalBackgroundAndCopiesBetweenScalesEnlarge) {
  TBitmap bitmap;
  bitmap.SetScale(2);
  bitmap.SetSize(60, 30);
  lcl::TCanvas& c = bitmap.Canvas();
  c.Font().SetName("DejaVu Sans");
  c.Font().SetHeight(-12);
  c.Brush().SetColor(lcl::clBlue);
  // The text is measured in logical pixels even on a bitmap of scale 2, so the box below has to
  // double both position and size.
  const int w = c.TextWidth("Hg"), h = c.TextHeight("Hg");
  c.TextOut(3, 4, "Hg");
  // The opaque background is exactly the text's logical box, in blocks.
  const QRect box(3 * 2, 4 * 2, w * 2, h * 2);
  // QRect's right and bottom are the last pixels inside, left + width - 1 and top + height - 1, so
  // the corners must be blue and one step further must be white.
  for (const QPoint corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
    EXPECT_EQ(c.DevicePixels(corner.x(), corner.y()), lcl::clBlue);
  for (const QPoint outside : {box.topLeft() - QPoint(1, 0), box.topLeft() - QPoint(0, 1), box.bottomRight() + QPoint(1, 0),
                               box.bottomRight() + QPoint(0, 1)})
    EXPECT_EQ(c.DevicePixels(outside.x(), outside.y()), lcl::clWhite);

  // A 1× picture copied onto the 2× one at the same logical size lands in blocks.
  TBitmap once;
  once.SetSize(2, 1);
  once.Canvas().SetPixels(1, 0, lcl::clRed);
  // Logical (50, 20) to (52, 21) is device columns 100 to 103 and rows 40 to 41. The white source
  // pixel fills columns 100 and 101, and the red one fills 102 and 103.
  c.CopyRect(lcl::Rect(50, 20, 52, 21), once.Canvas(), lcl::Rect(0, 0, 2, 1));
  EXPECT_EQ(c.DevicePixels(101, 41), lcl::clWhite);
  EXPECT_EQ(c.DevicePixels(102, 40), lcl::clRed);
  EXPECT_EQ(c.DevicePixels(103, 41), lcl::clRed);
}
