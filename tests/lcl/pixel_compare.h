#pragma once
// Pixel checks for drawing tests: pictures written as rows of characters,
// and an image comparison that names the first differing pixel and saves
// the actual image (to $KESTRAVA_TEST_IMAGES, else the temporary folder).

#include "lcl/colors.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace lcl_test {

using Palette = std::map<char, lcl::TColor>;

// One character per pixel, one string per row; every row as long as the first.
QImage ImageFromRows(const std::vector<std::string>& rows, const Palette& palette);

// The image as rows of characters; colours missing from the palette show as '?'.
std::vector<std::string> RowsFromImage(const QImage& image, const Palette& palette);

// Equal sizes and equal colours (alpha ignored). On failure the message holds
// the first differing pixel, the number of differing pixels, the pictures as
// rows when they are small, and where the actual image was saved as `name`.png.
::testing::AssertionResult SameImage(const QImage& expected, const QImage& actual, const std::string& name,
                                     const Palette& palette = {});

// The smallest rectangle holding every pixel that differs from `background`;
// empty when there is none.
QRect PaintedArea(const QImage& image, lcl::TColor background);

// What the screen shows of a widget right now: on the offscreen platform,
// the window's backing store, so what a paint event presented and nothing
// rendered anew (unlike QWidget::grab, which paints the widget again).
QImage OnScreen(QWidget& widget);

}  // namespace lcl_test
