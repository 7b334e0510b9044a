// The full redraw on PlotBMP: margins, frame, grid lines, mark texts and
// their events, title and labels; checked by pixel positions and colours.

#include "lcl/bitmap.h"
#include "plot_test_support.h"
#include "plotpanel/mark_text.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <utility>

namespace {

using namespace kestrava;
using plot_test::ColumnsOfColour;
using plot_test::InkOnlyInBoxes;
using plot_test::PanelHost;
using plot_test::PixelAt;
using plot_test::RowsOfColour;
using plot_test::TextBox;
using plot_test::XMarkBox;
using plot_test::YMarkBox;

// The fill around the plot, distinct from the plot's white and grey.
constexpr lcl::TColor kFace = lcl::clSkyBlue;
// Must equal the 0x808080 that ConfigureAsMainWindow gives the grid, because lines are found by
// exact colour.
constexpr lcl::TColor kGrid = lcl::clGray;

// Uses the program's own formatter, so an expected box is as wide as the text really drawn. The
// tests therefore check where texts stand, not how numbers are formatted.
std::string Plain(long double v) { return FormatMarkText(v, MarkPattern::kPlain, "."); }

// Neighbouring values can round to the same pixel, while the picture readers report each column or
// row once and in ascending order. Takes its argument by value, so the caller's list keeps its
// order.
std::vector<int> Sorted(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

// Every event of one axis: the value and the text AxisText held on entry,
// which is the text of the mark before.
using EventLog = std::vector<std::pair<long double, std::string>>;
// Keeps a reference to the log, which must outlive the panel's last redraw. It leaves the text and
// the flag alone, so the marks are written as they would be without a handler.
TWriteAxisEvt Recorder(EventLog& log) {
  return [&log](lcl::TCustomPanel*, long double value, std::string& text, lcl::TFont&, bool&) {
    log.emplace_back(value, text);
  };
}

class MainWindowPlot : public ::testing::Test {
 protected:
  MainWindowPlot() {
    // ConfigureAsMainWindow leaves this colour alone, so the margins stay sky blue and anything
    // else found there is a line or a text.
    panel().SetColor(kFace);
    plot_test::ConfigureAsMainWindow(panel());
  }
  TPlotPanel& panel() { return host_.panel(); }
  QImage Picture() { return panel().PlotBMP().Image(); }
  int MarkHeight() { return TextBox(panel().XMarksFont(), "0", 0, 0).height(); }
  // Where the X mark texts stand, below the overhang of the grid lines.
  QRect XMarkBand() {
    return QRect(panel().InnerRect().Left, panel().Height() - panel().BottomMargin() + 3,
                 panel().InnerRect().Width(), MarkHeight());
  }
  // Left of the overhang of the horizontal lines and right of the Y label.
  QRect YMarkBand() {
    // The Y label stands on its side, so it takes up its text height across: it starts at column 2
    // + 20 / 2 = 12 and the band begins right after it.
    const int left = 2 + panel().Margin() / 2 + panel().Canvas().TextHeight(panel().YLabel());
    // These QRect corners are inclusive. The right one stops at LeftMargin - 4 because the grid
    // lines occupy the 3 columns next to the plot; the top reaches a text height above the plot,
    // so a text at the upper edge would be caught.
    return QRect(QPoint(left, panel().TopMargin() - MarkHeight()),
                 QPoint(panel().LeftMargin() - 4, panel().Height() - panel().BottomMargin() + 2));
  }

  PanelHost host_;
};

TEST_F(MainWindowPlot, TheMarginsMakeRoomForTextsMeasuredOnThePanelsCanvas) {
  lcl::TCanvas& canvas = panel().Canvas();
  // 22 is the 2-pixel inner edge plus the margin of 20, and 338 is 360 less the same 22. Room for
  // the mark texts comes from fixed samples, "0.000" across and "0.00" down, whatever the marks
  // really say. No text stands on the right, so that edge is simply 520 - 20 = 500.
  const int left = 22 + canvas.TextWidth("0.000") + canvas.TextHeight(panel().YLabel());
  const int top = 22 + canvas.TextHeight(panel().Title());
  const int bottom = 338 - canvas.TextHeight("0.00") - canvas.TextHeight(panel().XLabel());
  EXPECT_EQ(panel().PlotRect(), lcl::Rect(left, top, 500, bottom));
  EXPECT_EQ(panel().InnerRect(), lcl::Rect(2, 2, 518, 358));
  EXPECT_EQ(panel().PlotWidth(), 500 - left);
}

TEST_F(MainWindowPlot, TheFrameRunsInTheGridColourAroundTheBackColour) {
  const QImage picture = Picture();
  const lcl::TRect r = panel().PlotRect();
  // Right and Bottom are exclusive, so the frame's last pixels lie at Right - 1 and Bottom - 1.
  for (auto [x, y] : {std::pair{r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Left, r.Bottom - 1}, {r.Right - 1, r.Bottom - 1},
                      {r.Left, (r.Top + r.Bottom) / 2}, {r.Right - 1, r.Top + 5}})
    EXPECT_EQ(PixelAt(picture, x, y), kGrid) << x << ", " << y;
  EXPECT_EQ(PixelAt(picture, r.Left + 1, r.Top + 1), lcl::clWhite);
  EXPECT_EQ(PixelAt(picture, 5, 100), kFace) << "around the plot: the panel's colour";
}

TEST_F(MainWindowPlot, TheGridHasLinesInsideTheDecadesButNoneOnTheFrame) {
  const PointMapping map = panel().Mapping();
  std::vector<int> columns, rows;
  for (long double decade : {1.0L, 10.0L, 100.0L, 1000.0L})
    for (int m = 1; m <= 9; ++m) {
      // The value 1 is left out on X but kept on Y: the picture has no overhanging line at XMin,
      // yet one at YMin. That makes 35 X values and 28 Y values, counting the 1000 added below.
      if (decade * m > 1) columns.push_back(map.ColumnOfValue(decade * m));  // 2 … 9000
      if (decade < 1000) rows.push_back(map.RowOfValue(decade * m));          // 1 … 900
    }
  // Must be added last, since rows.back() is read further down as the row of 1000.
  rows.push_back(map.RowOfValue(1000));
  const QImage picture = Picture();
  // The lines stick out 3 pixels beyond the frame: read them there.
  EXPECT_EQ(ColumnsOfColour(picture, panel().TopMargin() - 2, kGrid), Sorted(columns));
  EXPECT_EQ(RowsOfColour(picture, panel().LeftMargin() - 2, kGrid), Sorted(rows));
  EXPECT_EQ(rows.back(), panel().TopMargin()) << "1000 on the top edge";
  EXPECT_EQ(map.RowOfValue(1), panel().PlotRect().Bottom);
}

TEST_F(MainWindowPlot, MarkTextsStandAtTheDecades) {
  std::vector<QRect> xBoxes, yBoxes;
  for (long double d : {1.0L, 10.0L, 100.0L, 1000.0L, 10000.0L}) xBoxes.push_back(XMarkBox(panel(), d, Plain(d)));
  // There is no box for 1000 although the band reaches high enough to hold one, so a text drawn
  // there would fail as stray ink.
  for (long double d : {1.0L, 10.0L, 100.0L}) yBoxes.push_back(YMarkBox(panel(), d, Plain(d)));
  const QImage picture = Picture();
  EXPECT_TRUE(InkOnlyInBoxes(picture, XMarkBand(), kFace, xBoxes));
  EXPECT_TRUE(InkOnlyInBoxes(picture, YMarkBand(), kFace, yBoxes)) << "and none at 1000";
  EXPECT_EQ(panel().Mapping().ColumnOfValue(1), panel().PlotRect().Left) << "1 on the frame's left edge";
  EXPECT_EQ(panel().Mapping().ColumnOfValue(10000), panel().PlotRect().Right) << "10000 on its right edge";
}

TEST_F(MainWindowPlot, MarkEventsComeInTheOrderTheMarksAreVisited) {
  EventLog x, y;
  lcl::TCustomPanel* sender = nullptr;
  std::string fontName;
  panel().SetOnXMarksWrite([&](lcl::TCustomPanel* s, long double value, std::string& text, lcl::TFont& font, bool&) {
    sender = s;
    fontName = font.Name();
    x.emplace_back(value, text);
  });
  // Assigning a handler does not redraw, so both logs hold exactly the marks of the one Replot
  // that follows.
  panel().SetOnYMarksWrite(Recorder(y));
  panel().Replot();
  EXPECT_EQ(sender, &panel());
  EXPECT_EQ(fontName, "Times New Roman") << "the font the text is about to be written in";
  // Descending on X, from the decade above XMax; each text reaches the next event.
  EXPECT_EQ(x, (EventLog{{100000, ""}, {10000, "100000"}, {1000, "10000"}, {100, "1000"}, {10, "100"}, {1, "10"}}));
  // Y is walked upwards and stops at 100, in keeping with the missing text at 1000. Each entry
  // again carries the text of the mark before it.
  EXPECT_EQ(y, (EventLog{{1, ""}, {10, "1"}, {100, "10"}}));
}

TEST_F(MainWindowPlot, AHandlersEmptyTextsLeaveTheMarksBlankAndTheGridAsItWas) {
  const QImage before = Picture();
  panel().SetOnXMarksWrite([](lcl::TCustomPanel*, long double, std::string& text, lcl::TFont&, bool& handled) {
    text.clear();
    // The flag makes the panel take the handler's text as it is, even when empty, instead of
    // writing the number.
    handled = true;
  });
  panel().Replot();
  const QImage after = Picture();
  EXPECT_TRUE(InkOnlyInBoxes(after, XMarkBand(), kFace, {}));
  const int row = panel().TopMargin() - 2;
  // The margins are measured from fixed sample texts, so blank marks must not shift the plot or
  // its lines.
  EXPECT_EQ(ColumnsOfColour(after, row, kGrid), ColumnsOfColour(before, row, kGrid));
}

TEST_F(MainWindowPlot, AFontColourSetByAHandlerStaysForTheFollowingMarksOfThatRedraw) {
  panel().XMarksFont().SetHeight(-20);  // solid strokes
  bool firstRedraw = true;
  panel().SetOnXMarksWrite([&](lcl::TCustomPanel*, long double value, std::string&, lcl::TFont& font, bool&) {
    // Changes the font handed to the handler, which serves the rest of that walk; the marks
    // already written keep their colour.
    if (firstRedraw && value == 100) font.SetColor(lcl::clRed);
  });
  panel().Replot();
  QImage picture = Picture();
  // Visited 10000, 1000, 100, 10, 1: red from 100 on.
  for (long double d : {10000.0L, 1000.0L})
    EXPECT_FALSE(plot_test::HasReddishInk(picture, XMarkBox(panel(), d, Plain(d)))) << static_cast<double>(d);
  for (long double d : {100.0L, 10.0L, 1.0L})
    EXPECT_TRUE(plot_test::HasReddishInk(picture, XMarkBox(panel(), d, Plain(d)))) << static_cast<double>(d);

  // The handler sees the flag by reference, so clearing it here silences the colour change without
  // installing another handler.
  firstRedraw = false;
  panel().Replot();
  picture = Picture();
  EXPECT_FALSE(plot_test::HasReddishInk(picture, XMarkBand())) << "the next redraw starts from XMarksFont";
  // The handler worked on a font separate from the panel's property, which must still be black.
  EXPECT_EQ(panel().XMarksFont().Color(), lcl::clBlack);
}

TEST_F(MainWindowPlot, TheYLabelIsTurnedAQuarterAnticlockwise) {
  const std::string& label = panel().YLabel();
  lcl::TBitmap upright;
  // The comparison is made pixel by pixel, so the upright copy needs the same font and the same
  // background as the label in the picture.
  upright.Canvas().SetFont(panel().YMarksFont());
  const int w = upright.Canvas().TextWidth(label), h = upright.Canvas().TextHeight(label);
  // Sized only after measuring, since the bitmap has to fit the text exactly for the loop over w
  // and h.
  upright.SetSize(w, h);
  upright.Canvas().Brush().SetColor(kFace);
  upright.Canvas().TextOut(0, 0, label);

  const QImage picture = Picture();
  // The label starts half a margin inside the 2-pixel edge, at column 12, and is centred on the
  // full height of 360.
  const int x0 = 2 + 20 / 2, y0 = (360 - w) / 2;
  int differing = 0;
  // Reading along the text goes up the picture: its first column, i = 0, lands on row y0 + w, its
  // last on y0 + 1. The text's top edge, j = 0, becomes the left side.
  for (int i = 0; i < w; ++i)
    for (int j = 0; j < h; ++j) differing += PixelAt(picture, x0 + j, y0 + w - i) != upright.Canvas().Pixels(i, j);
  EXPECT_EQ(differing, 0) << "text pixel (i, j) lands on (x0 + j, y0 + w - i)";
  // Guards against comparing blank with blank. With no boxes the check passes only for an empty
  // region, so its failure proves there are glyphs.
  EXPECT_FALSE(InkOnlyInBoxes(upright.Image(), QRect(0, 0, w, h), kFace, {})) << "the label has ink to compare";
}

TEST_F(MainWindowPlot, TitleAndXLabelAreCentredOnThePanelNotOnThePlot) {
  const QImage picture = Picture();
  // The title uses the panel's own font and starts at row 2 + 20 / 2 = 12; the X label below uses
  // the font of the X marks.
  const QRect title = TextBox(panel().Font(), panel().Title(), 0, 2 + 10);
  const QRect titleBox = title.translated((520 - title.width()) / 2, 0);
  // The region's last row is TopMargin - 4, just above the 3 rows where the grid lines stick out.
  EXPECT_TRUE(InkOnlyInBoxes(picture, QRect(2, 2, 516, panel().TopMargin() - 5), kFace, {titleBox}));

  const QRect label = TextBox(panel().XMarksFont(), panel().XLabel(), 0, 0);
  // The label ends 12 pixels above the panel's bottom: with a height of 14 it starts at row 360 -
  // 26 = 334.
  const QRect labelBox = label.translated((520 - label.width()) / 2, 360 - (2 + label.height() + 10));
  const QRect band = XMarkBand();
  EXPECT_TRUE(InkOnlyInBoxes(picture, QRect(QPoint(2, band.bottom() + 1), QPoint(517, 357)), kFace, {labelBox}));
  EXPECT_GT(panel().LeftMargin(), panel().RightMargin()) << "so the plot itself is off centre";
}

TEST(Redraw, TheDefaultAxesHaveALineAtEveryUnitAndNoTextsUntilMarksAreOn) {
  PanelHost host;
  TPlotPanel& panel = host.panel();
  panel.SetColor(kFace);
  panel.Replot();
  const QImage picture = panel.PlotBMP().Image();
  std::vector<int> columns;
  // The plot is 270 pixels wide for 10 units, so lines stand 27 apart, from 15 to 285.
  for (int x = 0; x <= 10; ++x) columns.push_back(15 + 27 * x);
  // Row 13 is two above the plot, where the grid lines stick out but the frame does not, so the
  // horizontal frame line cannot hide them.
  EXPECT_EQ(ColumnsOfColour(picture, 13, lcl::clSilver), columns);
  EXPECT_EQ(RowsOfColour(picture, 13, lcl::clSilver), (std::vector<int>{15, 100, 185}));
  // Both strips start beyond the 3 pixels of overhang, so any ink in them would be a mark text.
  const QRect below(2, 188, 296, 10), left(2, 2, 10, 196);
  EXPECT_TRUE(InkOnlyInBoxes(picture, below, kFace, {}));
  EXPECT_TRUE(InkOnlyInBoxes(picture, left, kFace, {}));
}

TEST(Redraw, ALinearAxisEnlargesATooSmallIntervalAndKeepsIt) {
  PanelHost host;
  TPlotPanel& panel = host.panel();
  EventLog log;
  panel.SetOnXMarksWrite(Recorder(log));
  panel.SetXMax(1000);
  // Switched on last, so the log holds a single redraw.
  panel.SetXMarks(true);
  // Marks must be at least 8 pixels apart, reckoned on the panel's width of 300 and not on the
  // plot's 270. That turns the interval of 1 into 1000 × 8 / 300 = 26.67.
  EXPECT_EQ(panel.XInterval(), 1000.0L * 8 / 300);
  // Marks 0 … 37: 37 × 26.67 is about 986.7, and one more would pass 1000.
  ASSERT_EQ(log.size(), 38u);
  // An entry holds the text of the mark before it, so log[1] shows the text of mark 0 and log[2]
  // that of 26.67.
  EXPECT_EQ(log[1].second, "0E0") << "the first mark, 0, in scientific notation";
  EXPECT_EQ(log[2].second, "26.67");
  EXPECT_EQ(log[3].second, "53.33");
  panel.SetXMax(100);
  // A range of 100 would need only 2.67, but the enlarged value has replaced the property and is
  // already wide enough.
  EXPECT_EQ(panel.XInterval(), 1000.0L * 8 / 300) << "never reduced again";
  EXPECT_EQ(panel.XMarkStart(), 0);
}

TEST(Redraw, ANarrowRangeFarFromZeroDrawsEveryValueOfItsSlack) {
  // 300 units from 1e9: the interval becomes 8, and the slack of 1e-6 above
  // XMax reaches another 1000 units, so the walk visits 163 values, most of
  // them right of the frame. Those inside the panel still get a line.
  PanelHost host;
  TPlotPanel& panel = host.panel();
  EventLog log;
  panel.SetOnXMarksWrite(Recorder(log));
  // XMin goes first: it pushes XMax to 1e9 + 1 and the range stays narrow. Writing XMax first
  // would span 0 to 1e9, and the huge interval that calls for would then be kept.
  panel.SetXMin(1e9L);
  panel.SetXMax(1e9L + 300);
  panel.SetXMarks(true);
  EXPECT_EQ(panel.XInterval(), 8);
  // The walk covers 300 + 1000 = 1300 units in steps of 8, so k runs from 0 to 162, and 162 × 8 =
  // 1296 is the last.
  ASSERT_EQ(log.size(), 163u);
  EXPECT_EQ(log.back().first, 1e9L + 1296);

  const QImage picture = panel.PlotBMP().Image();
  std::vector<int> columns;
  for (int k = 0; k < 163; ++k) {
    const int column = panel.Mapping().ColumnOfValue(1e9L + 8 * k);
    // Columns are 0.9 pixels per unit, so k = 39 (312 units) lands on 15 + 280.8, rounded to 296,
    // and k = 40 on 303, beyond the bitmap's 298.
    if (column < picture.width()) columns.push_back(column);
  }
  const std::vector<int> found = ColumnsOfColour(picture, 13, lcl::clSilver);
  EXPECT_EQ(found, columns);
  EXPECT_EQ(found.back(), 296) << "1e9 + 312, right of the frame";
}

TEST(Redraw, AnInvertedYAxisReadsFromYMaxAtTheBottom) {
  PanelHost host;
  TPlotPanel& panel = host.panel();
  panel.SetColor(kFace);
  panel.SetYMin(0);
  panel.SetYMax(100);
  panel.SetYInterval(10);
  panel.SetYInverted(true);
  panel.SetYMarks(true);
  const QRect band(QPoint(2, 2), QPoint(panel.LeftMargin() - 4, 197));
  // The mark placed at value v is expected to read 100 - v: k = 3 gives a box at RowOfValue(30)
  // holding "70". Passing -1 skips nothing, since no multiple of 10 equals it.
  auto boxes = [&](long double skipped) {
    std::vector<QRect> out;
    for (int k = 0; k <= 10; ++k)
      if (10 * k != skipped) out.push_back(YMarkBox(panel, 10 * k, Plain(100 - 10 * k)));
    return out;
  };
  EXPECT_TRUE(InkOnlyInBoxes(panel.PlotBMP().Image(), band, kFace, boxes(-1)));

  // A handler's text wins on an inverted axis too: here an empty one at 50.
  panel.SetOnYMarksWrite([](lcl::TCustomPanel*, long double value, std::string& text, lcl::TFont&, bool& handled) {
    // 50 is the middle of the range, where value and inverted text are the same number. Its box is
    // left out of the second check, so a number still written there counts as stray ink.
    if (value == 50) {
      text.clear();
      handled = true;
    }
  });
  panel.Replot();
  EXPECT_TRUE(InkOnlyInBoxes(panel.PlotBMP().Image(), band, kFace, boxes(50)));
}

}  // namespace
