#pragma once
// Shared by the plot panel's widget tests: a panel in a parent widget (not
// shown unless a test shows it), the main window's configuration of the
// plot, and readers that find grid lines and painted spots in a picture.

#include "plotpanel/plot_panel.h"

#include <QImage>
#include <QRect>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace plot_test {

// A parent with the main window's font (Times New Roman, 15 pixels), which
// the panel takes over as its own.
class PanelHost {
 public:
  PanelHost();
  kestrava::TPlotPanel& panel() { return *panel_; }
  const kestrava::TPlotPanel& panelConst() const { return *panel_; }
  QWidget& parent() { return parent_; }

 private:
  QWidget parent_;
  std::unique_ptr<kestrava::TPlotPanel> panel_;
};

// The plot as the main window sets it up: 520 × 360, margin 20, pen width 5,
// log–log from 1 to 10000 (x) and 1 to 1000 (y), marks on, labels, title,
// dots, marks fonts Times New Roman 9 pt. Frozen and unfrozen around it, as
// the window does.
void ConfigureAsMainWindow(kestrava::TPlotPanel& panel);

// The columns (rows) of `image` along row `y` (column `x`) whose pixel has
// exactly `colour`.
std::vector<int> ColumnsOfColour(const QImage& image, int y, lcl::TColor colour);
std::vector<int> RowsOfColour(const QImage& image, int x, lcl::TColor colour);

// The smallest rectangle holding every pixel of exactly `colour`; empty when none.
QRect AreaOfColour(const QImage& image, lcl::TColor colour);

lcl::TColor PixelAt(const QImage& image, int x, int y);

// Counts full redraws: switches the X marks on and counts their events (a
// redraw of the default X axis raises one per mark).
class RedrawCounter {
 public:
  explicit RedrawCounter(kestrava::TPlotPanel& panel);
  int events() const { return *events_; }

 private:
  std::shared_ptr<int> events_ = std::make_shared<int>(0);
};

// Where a mark text stands: its top left corner and its extent in `font`.
QRect TextBox(const lcl::TFont& font, const std::string& text, int x, int y);
QRect XMarkBox(kestrava::TPlotPanel& panel, long double value, const std::string& text);
QRect YMarkBox(kestrava::TPlotPanel& panel, long double value, const std::string& text);

// Texts are checked by where they put ink, not by their glyphs: every pixel
// of `region` that differs from `background` lies in one of `boxes` (widened
// by a pixel either side for glyph overhang), and every box that is not
// empty holds some.
::testing::AssertionResult InkOnlyInBoxes(const QImage& image, const QRect& region, lcl::TColor background,
                                          const std::vector<QRect>& boxes);

// Whether `box` holds a pixel that is clearly red (red well above green and blue).
bool HasReddishInk(const QImage& image, const QRect& box);

// Lets Qt deliver pending paint events.
void Settle();

}  // namespace plot_test
