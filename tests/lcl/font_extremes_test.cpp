// Font sizes at the ends of the int range, as a program may write them into
// the plot's mark fonts: the size keeps its meaning (a character height
// stays negative), nothing overflows, and text still measures and draws.

#include "lcl/bitmap.h"
#include "lcl/font.h"

#include <QFont>
#include <climits>
#include <gtest/gtest.h>

namespace {

using namespace lcl;

TEST(FontExtremes, AHugeSizeInPointsStaysACharacterHeight) {
  struct Row {
    int size;
    bool characterHeight;  // a negative Height
  };
  // 1610612736 points are exactly -INT_MIN pixels.
  for (const Row& row : {Row{INT_MAX, true}, Row{1610612736, true}, Row{INT_MAX / 96, true}, Row{INT_MIN, false},
                         Row{-1610612736, false}}) {
    SCOPED_TRACE(row.size);
    TFont font;
    font.SetSize(row.size);
    EXPECT_EQ(font.Height() < 0, row.characterHeight) << font.Height();
    EXPECT_EQ(font.Size() > 0, row.characterHeight) << font.Size();
  }
}

TEST(FontExtremes, EveryHeightGivesQtAPositivePixelSizeAndTextStillDraws) {
  for (const int height : {INT_MIN, -INT_MAX, -100000, -1, 1, 100000, INT_MAX}) {
    SCOPED_TRACE(height);
    TBitmap bitmap;
    bitmap.SetSize(40, 20);
    bitmap.Canvas().Font().SetName("Times New Roman");
    bitmap.Canvas().Font().SetHeight(height);
    EXPECT_GE(ToQFont(bitmap.Canvas().Font()).pixelSize(), 1);
    EXPECT_GE(bitmap.Canvas().TextWidth("1E-2"), 0);
    EXPECT_GE(bitmap.Canvas().TextHeight("1E-2"), 0);
    bitmap.Canvas().TextOut(-5, -5, "1E-2");
  }
}

}  // namespace
