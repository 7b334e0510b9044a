/*
 * Builds panels in a known state and turns what they paint into positions and rectangles that
 * tests can compare. PanelHost supplies the panel, ConfigureAsMainWindow can dress it, and the
 * readers then work on a QImage taken from one of its bitmaps. The box functions work out where a
 * text should stand from the panel's current mapping and margins, so they have to be called after
 * the last change to the panel. InkOnlyInBoxes compares those boxes with the picture.
 * RedrawCounter watches from the other side, through the X marks event, which it takes for itself.
 */
#include "plot_test_support.h"

#include "lcl/bitmap.h"
#include "plotpanel/mark_text.h"

#include <QApplication>
#include <QTest>
#include <sstream>

namespace plot_test {

using kestrava::TPlotPanel;

PanelHost::PanelHost() {
  parent_.resize(800, 600);
  QFont font("Times New Roman");
  font.setPixelSize(15);
  parent_.setFont(font);
  // Built after the parent has its font, so the panel finds it there. panel_ is declared after
  // parent_ and so is destroyed first; a parent widget deletes the children it still has, and the
  // other order would delete the panel twice.
  panel_ = std::make_unique<TPlotPanel>(&parent_);
}

void ConfigureAsMainWindow(TPlotPanel& panel) {
  panel.SetBackColor(0xFFFFFF);
  panel.SetTop(3);
  panel.SetLeft(3);
  panel.SetWidth(520);
  panel.SetHeight(360);
  panel.SetMargin(20);
  panel.PlotPen().SetWidth(5);
  panel.SetGridColor(0x808080);
  panel.SetXLabel("AB/2, meter");
  panel.SetYLabel("apparent resistivity, ohm.m");
  panel.SetXMarks(true);
  panel.SetYMarks(true);
  // The logarithmic scales come before the bounds, so the default bounds are first repaired to
  // positive values and then overwritten.
  panel.SetXScaleLog(true);
  panel.SetYScaleLog(true);
  panel.SetXMin(1);
  panel.SetXMax(10000);
  // YMax is 1 at this point, so writing 1 pushes it to 2 for a moment; the next line sets the
  // final 1000.
  panel.SetYMin(1);
  panel.SetYMax(1000);
  panel.Freeze(true);
  panel.ClearAllData();
  panel.SetXInterval(100);
  panel.SetYInterval(100);
  panel.PlotPen().SetColor(0xFF0000);
  panel.SetPlotMode(kestrava::pmDot);
  panel.RefreshLayer(1);
  panel.RefreshLayer(2);
  panel.XMarksFont().SetName("Times New Roman");
  panel.XMarksFont().SetSize(9);
  panel.YMarksFont().SetName("Times New Roman");
  panel.YMarksFont().SetSize(9);
  panel.SetTitle("Plot of apparent resistivity as a function of AB/2");
  panel.Freeze(false);
}

lcl::TColor PixelAt(const QImage& image, int x, int y) { return lcl::FromQRgb(image.pixel(x, y)); }

// Columns come out ascending and without repeats, so the result can be compared directly with a
// sorted list.
std::vector<int> ColumnsOfColour(const QImage& image, int y, lcl::TColor colour) {
  std::vector<int> columns;
  for (int x = 0; x < image.width(); ++x)
    if (PixelAt(image, x, y) == colour) columns.push_back(x);
  return columns;
}

std::vector<int> RowsOfColour(const QImage& image, int x, lcl::TColor colour) {
  std::vector<int> rows;
  for (int y = 0; y < image.height(); ++y)
    if (PixelAt(image, x, y) == colour) rows.push_back(y);
  return rows;
}

// Starts from a null rectangle, which adds nothing to a union. The result is a bounding box and
// may enclose other colours, so it does not prove a filled area.
QRect AreaOfColour(const QImage& image, lcl::TColor colour) {
  QRect area;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (PixelAt(image, x, y) == colour) area |= QRect(x, y, 1, 1);
  return area;
}

RedrawCounter::RedrawCounter(TPlotPanel& panel) {
  // The handler holds its own share of the counter, so a redraw after the RedrawCounter has gone
  // still writes to live memory.
  panel.SetOnXMarksWrite([events = events_](lcl::TCustomPanel*, long double, std::string&, lcl::TFont&, bool&) {
    ++*events;
  });
  // Switching the marks on redraws and raises events itself, so the count is reset to 0 only after
  // this line.
  panel.SetXMarks(true);
  *events_ = 0;
}

QRect TextBox(const lcl::TFont& font, const std::string& text, int x, int y) {
  lcl::TBitmap probe;
  probe.Canvas().SetFont(font);
  return QRect(x, y, probe.Canvas().TextWidth(text), probe.Canvas().TextHeight(text));
}

QRect XMarkBox(TPlotPanel& panel, long double value, const std::string& text) {
  const QRect measured = TextBox(panel.XMarksFont(), text, 0, 0);
  const int column = panel.Mapping().ColumnOfValue(value);
  // Centred on the mark's column, with half the width rounded down, and 3 pixels below the plot to
  // clear the ends of the grid lines.
  return measured.translated(column - measured.width() / 2, panel.Height() - panel.BottomMargin() + 3);
}

QRect YMarkBox(TPlotPanel& panel, long double value, const std::string& text) {
  const QRect measured = TextBox(panel.YMarksFont(), text, 0, 0);
  const int row = panel.Mapping().RowOfValue(value);
  // Ends 4 pixels left of the plot and sits 3 pixels above centre: at row 100 a text 15 high
  // starts at 100 - 3 - 7 = 90.
  return measured.translated(panel.LeftMargin() - measured.width() - 4, row - 3 - measured.height() / 2);
}

::testing::AssertionResult InkOnlyInBoxes(const QImage& image, const QRect& region, lcl::TColor background,
                                          const std::vector<QRect>& boxes) {
  std::vector<bool> inked(boxes.size(), false);
  for (int y = region.top(); y <= region.bottom(); ++y) {
    for (int x = region.left(); x <= region.right(); ++x) {
      if (PixelAt(image, x, y) == background) continue;
      bool inside = false;
      for (std::size_t i = 0; i < boxes.size(); ++i) {
        // The search goes on after a hit, because widened boxes can overlap and every one of them
        // needs its own ink. With no boxes at all, the function tests that the region is blank.
        if (boxes[i].adjusted(-1, 0, 1, 0).contains(x, y)) {
          inside = true;
          inked[i] = true;
        }
      }
      if (!inside)
        return ::testing::AssertionFailure() << "ink at (" << x << ", " << y << ") outside every text box";
    }
  }
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (!boxes[i].isEmpty() && !inked[i]) {
      const QRect& b = boxes[i];
      return ::testing::AssertionFailure() << "no ink in box " << i << " (" << b.x() << ", " << b.y() << ", "
                                           << b.width() << " x " << b.height() << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

bool HasReddishInk(const QImage& image, const QRect& box) {
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      // The margin of 60 rejects greys and pale edges: (255, 200, 180) fails because 255 is not
      // above 260.
      if (qRed(p) > qGreen(p) + 60 && qRed(p) > qBlue(p) + 60) return true;
    }
  return false;
}

void Settle() {
  // Handling one event can post another, so the queue is run several times, with about 50 ms of
  // waiting in all.
  for (int i = 0; i < 5; ++i) {
    QApplication::processEvents();
    QTest::qWait(10);
  }
}

}  // namespace plot_test
