/*
 * Lets tests describe small pictures as rows of characters, compare images pixel by pixel and find
 * what was painted or is on the screen. A palette maps characters to colours for building an
 * expected image, and the same palette turns images back into rows for a failure message. Pixels
 * are converted to TColor before they are compared. When two images differ, the actual one is
 * saved to disk and its path goes into the message.
 */
#include "pixel_compare.h"

#include <QDir>
#include <QScreen>
#include <QWindow>
#include <QRegularExpression>
#include <iomanip>
#include <sstream>

namespace lcl_test {

namespace {

std::string Hex(lcl::TColor c) {
  std::ostringstream out;
  // The mask keeps the low 24 bits and the padding gives six digits, so 0xFF is written as
  // $0000FF.
  out << '$' << std::uppercase << std::hex << std::setw(6) << std::setfill('0') << (c & 0xFFFFFF);
  return out.str();
}

lcl::TColor At(const QImage& image, int x, int y) { return lcl::FromQRgb(image.pixel(x, y)); }

std::string SaveActual(const QImage& actual, const std::string& name) {
  const QByteArray dir = qgetenv("KESTRAVA_TEST_IMAGES");
  // Without the environment variable the images go to the temporary folder.
  const QString folder = dir.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(dir);
  QDir().mkpath(folder);
  QString file = QString::fromStdString(name);
  // Other characters become underscores, so a slash in a test name can't point to another folder:
  // "a/b c" is saved as a_b_c.png.
  file.replace(QRegularExpression("[^A-Za-z0-9_.-]"), "_");
  const QString path = QDir(folder).filePath(file + ".png");
  return actual.save(path) ? path.toStdString() : std::string("(could not save)");
}

}  // namespace

QImage ImageFromRows(const std::vector<std::string>& rows, const Palette& palette) {
  const int height = static_cast<int>(rows.size());
  // The first row sets the width. A longer row is cut off there and a shorter one is filled up
  // with '?'.
  const int width = rows.empty() ? 0 : static_cast<int>(rows.front().size());
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const char ch = x < static_cast<int>(rows[y].size()) ? rows[y][x] : '?';
      const auto found = palette.find(ch);
      // A character missing from the palette gets the low 24 bits of clNone.
      image.setPixel(x, y, lcl::ToQRgb(found == palette.end() ? lcl::clNone & 0xFFFFFF : found->second));
    }
  }
  return image;
}

std::vector<std::string> RowsFromImage(const QImage& image, const Palette& palette) {
  std::vector<std::string> rows;
  for (int y = 0; y < image.height(); ++y) {
    std::string row;
    for (int x = 0; x < image.width(); ++x) {
      char ch = '?';
      // The search doesn't stop at a match, so when two keys share a colour the last one in
      // palette order is used. A colour with no key stays '?'.
      for (const auto& [key, colour] : palette)
        if (lcl::ColorToRGB(colour) == At(image, x, y)) ch = key;
      row += ch;
    }
    rows.push_back(row);
  }
  return rows;
}

::testing::AssertionResult SameImage(const QImage& expected, const QImage& actual, const std::string& name,
                                     const Palette& palette) {
  // Sizes are settled first because the loop below reads both images at the same coordinates.
  if (expected.size() != actual.size()) {
    return ::testing::AssertionFailure() << "size differs: expected " << expected.width() << "x"
                                         << expected.height() << ", actual " << actual.width() << "x"
                                         << actual.height() << "; actual saved to " << SaveActual(actual, name);
  }
  int differing = 0;
  int firstX = -1, firstY = -1;
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < actual.width(); ++x) {
      if (At(expected, x, y) == At(actual, x, y)) continue;
      // The count is tested before it grows, so only the first difference, in reading order, has
      // its position kept.
      if (differing++ == 0) {
        firstX = x;
        firstY = y;
      }
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  failure << differing << " pixel(s) differ; first at (" << firstX << ", " << firstY << "): expected "
          << Hex(At(expected, firstX, firstY)) << ", actual " << Hex(At(actual, firstX, firstY));
  // Rows are printed only with a palette and up to 40 by 40 pixels, where they can still be read
  // side by side.
  if (!palette.empty() && actual.width() <= 40 && actual.height() <= 40) {
    const auto want = RowsFromImage(expected, palette);
    const auto got = RowsFromImage(actual, palette);
    failure << "\n  expected | actual";
    for (std::size_t i = 0; i < got.size(); ++i) failure << "\n  " << want[i] << " | " << got[i];
  }
  return failure << "\nactual saved to " << SaveActual(actual, name);
}

QRect PaintedArea(const QImage& image, lcl::TColor background) {
  // Starts as an empty rectangle and grows to enclose each differing pixel, so a plain image gives
  // a result whose isEmpty() is true.
  QRect area;
  const lcl::TColor plain = lcl::ColorToRGB(background);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (At(image, x, y) != plain) area |= QRect(x, y, 1, 1);
  return area;
}

QImage OnScreen(QWidget& widget) {
  // The grab is made from the top-level window, so the widget's position within it has to be
  // passed along.
  const QPoint origin = widget.mapTo(widget.window(), QPoint(0, 0));
  // Reads what has been presented on the screen. QWidget::grab() would render the widget anew and
  // so hide a missing update.
  return widget.screen()
      ->grabWindow(widget.window()->winId(), origin.x(), origin.y(), widget.width(), widget.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

}  // namespace lcl_test
