// The control adapters the commands read and write: grid cells, memo lines,
// status panels and label captions.

#include "lcl/label.h"
#include "lcl/memo.h"
#include "lcl/status_bar.h"
#include "lcl/string_grid.h"

#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace lcl;

// The layer table as the main window sets it up.
void SetUpLayerTable(TStringGrid& grid) {
  // The counts include the fixed row and column, so 3 by 4 leaves two columns and three rows of
  // data. They are set before any text is written because SetCells throws std::out_of_range for a
  // cell beyond the current size.
  grid.SetColCount(3);
  grid.SetRowCount(4);
  grid.SetColWidths(0, 37);
  grid.SetColWidths(1, 86);
  grid.SetColWidths(2, 68);
  // The texts are laid out row by row as they appear on screen, while SetCells takes the column
  // first. The indices therefore swap: cells[2][1], "10", is written to column 1 of row 2 and read
  // back as Cells(1, 2).
  const char* cells[4][3] = {{"layer #", "resis., ohm.m", "thknss.,m"}, {"1", "50", "9"}, {"2", "10", "45"}, {"3", "80", "99999"}};
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 3; ++col) grid.SetCells(col, row, cells[row][col]);
}

TEST(StringGrid, CellsReadBackWhatWasWrittenIncludingTheFixedOnes) {
  TStringGrid grid;
  SetUpLayerTable(grid);
  EXPECT_EQ(grid.ColCount(), 3);
  EXPECT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(grid.Cells(0, 0), "layer #");
  EXPECT_EQ(grid.Cells(2, 0), "thknss.,m");
  EXPECT_EQ(grid.Cells(0, 3), "3");
  EXPECT_EQ(grid.Cells(1, 2), "10");
  EXPECT_EQ(grid.Cells(2, 3), "99999");
  EXPECT_EQ(grid.ColWidths(0), 37);
  EXPECT_EQ(grid.ColWidths(1), 86);
  EXPECT_EQ(grid.ColWidths(2), 68);
  // Row 0 and column 0 are Qt's headers; the rest are the table's cells.
  EXPECT_EQ(grid.rowCount(), 3);
  EXPECT_EQ(grid.columnCount(), 2);
  EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), "resis., ohm.m");
  // Qt's indices are one less in both directions, since the headers take the fixed row and column:
  // item(0, 0) is Cells(1, 1).
  EXPECT_EQ(grid.item(0, 0)->text(), "50");
  // Spaces around a number are part of the text and must come back untrimmed.
  grid.SetCells(2, 3, " 7.5 ");
  EXPECT_EQ(grid.Cells(2, 3), " 7.5 ");
}

TEST(StringGrid, NewRowsAreEmptyAndNumberedAndRowsThatStayKeepTheirTexts) {
  TStringGrid grid;
  SetUpLayerTable(grid);
  // Growing from 4 to 6 adds rows 4 and 5 below the ones already filled.
  grid.SetRowCount(6);
  EXPECT_EQ(grid.RowCount(), 6);
  for (int col = 0; col < 3; ++col) {
    EXPECT_EQ(grid.Cells(col, 4), "");
    EXPECT_EQ(grid.Cells(col, 5), "");
  }
  // Asks the model what the header displays, which can differ from the stored text: Cells(0, 4) is
  // "" while the header shows "4". The section is row - 1 because the fixed row is not among the
  // model's rows.
  auto shownNumber = [&](int row) { return grid.model()->headerData(row - 1, Qt::Vertical).toString(); };
  EXPECT_EQ(shownNumber(4), "4");
  EXPECT_EQ(shownNumber(5), "5");
  // Clearing a number cell brings the automatic number back.
  grid.SetCells(0, 2, "");
  EXPECT_EQ(shownNumber(2), "2");
  EXPECT_EQ(grid.Cells(0, 2), "");

  // This text goes into a row that the next call removes. After the shrink, reading it must throw
  // rather than give an empty string, and the rows above must be untouched.
  grid.SetCells(1, 5, "12");
  grid.SetRowCount(4);
  EXPECT_EQ(grid.Cells(1, 1), "50");
  EXPECT_EQ(grid.Cells(2, 2), "45");
  EXPECT_EQ(grid.Cells(2, 3), "99999");
  EXPECT_THROW(grid.Cells(1, 5), std::out_of_range);
}

TEST(StringGrid, CellsOutsideTheGridAreErrors) {
  TStringGrid grid;
  SetUpLayerTable(grid);
  // Valid columns are 0 to 2 and valid rows 0 to 3, so 3 and 4 are the first indices past each
  // end.
  EXPECT_THROW(grid.Cells(3, 1), std::out_of_range);
  EXPECT_THROW(grid.Cells(1, 4), std::out_of_range);
  EXPECT_THROW(grid.Cells(-1, 0), std::out_of_range);
  EXPECT_THROW(grid.SetCells(1, 4, "1"), std::out_of_range);
  // A count of 0 would drop the fixed row too, so it is refused.
  EXPECT_THROW(grid.SetRowCount(0), std::out_of_range);
}

TEST(StringGrid, OnlyTheNonFixedCellsAreEditedInPlace) {
  TStringGrid grid;
  SetUpLayerTable(grid);
  // The fifth row has had no text written to it, so the flags are also checked on a cell nobody
  // has filled. Model index (3, 1) is Cells(2, 4).
  grid.SetRowCount(5);
  EXPECT_NE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_TRUE(grid.model()->flags(grid.model()->index(3, 1)) & Qt::ItemIsEditable) << "a new, empty cell";
  EXPECT_TRUE(grid.model()->flags(grid.model()->index(0, 0)) & Qt::ItemIsEditable);
  // The fixed cells live in the headers, which have no editor.
  EXPECT_EQ(grid.model()->rowCount(), 4);
  EXPECT_EQ(grid.model()->columnCount(), 2);
}

TEST(StringGrid, TheCellFontLeavesTheFixedCellsInTheirParentsFont) {
  QWidget parent;
  QFont form("Times New Roman");
  form.setPixelSize(15);
  parent.setFont(form);
  TStringGrid grid(&parent);
  // Nine points at 96 dots per inch are 9 * 96 / 72 = 12 pixels, which is told apart from the
  // parent's 15. The headers must keep 15 although they are children of the grid whose font
  // changes.
  grid.Font().SetName("Times New Roman");
  grid.Font().SetSize(9);
  EXPECT_EQ(grid.font().pixelSize(), 12);
  EXPECT_EQ(grid.horizontalHeader()->font().pixelSize(), 15);
  EXPECT_EQ(grid.verticalHeader()->font().pixelSize(), 15);
}

TEST(Memo, LinesAreAddedReadAndCountedByTheTextListConvention) {
  TMemo memo;
  TMemoLines& lines = memo.Lines();
  EXPECT_EQ(lines.Count(), 0);
  lines.Add("26");
  lines.Add("      5.0     49.24      0.00 ");
  lines.Add("");
  EXPECT_EQ(lines.Count(), 3);
  EXPECT_EQ(lines[0], "26");
  EXPECT_EQ(lines.Get(1), "      5.0     49.24      0.00 ");
  EXPECT_EQ(lines[2], "");
  // Each line is followed by a newline, the empty third one too, which is why the text ends in two
  // of them. Without the closing newline an empty last line would be lost on reading back.
  EXPECT_EQ(lines.Text(), "26\n      5.0     49.24      0.00 \n\n");
  lines.Clear();
  EXPECT_EQ(lines.Count(), 0);
  EXPECT_EQ(memo.toPlainText(), "");
  // A list assigned whole comes back line for line, an empty last one too.
  lines.Assign({"3", "", "1 2 3", ""});
  EXPECT_EQ(lines.Count(), 4);
  EXPECT_EQ(lines[2], "1 2 3");
  EXPECT_EQ(lines.Text(), "3\n\n1 2 3\n\n");
  lines.Assign({});
  EXPECT_EQ(lines.Count(), 0);
}

TEST(Memo, ReadingALineThatDoesNotExistIsAnError) {
  TMemo memo;
  EXPECT_THROW(memo.Lines().Get(0), std::out_of_range);
  // The final newline ends the second line and starts no third, so index 2 is already out of
  // range.
  memo.Lines().SetText("3\n1 2 3\n");
  EXPECT_EQ(memo.Lines()[1], "1 2 3");
  EXPECT_THROW(memo.Lines()[2], std::out_of_range);
  EXPECT_THROW(memo.Lines()[-1], std::out_of_range);
}

TEST(Memo, TextsTypedByTheUserSplitIntoLines) {
  struct Row {
    const char* text;
    std::vector<std::string> lines;
  };
  // A newline closes a line, and text left after the last newline counts as one more line. So
  // "a\nb" and "a\nb\n" both give two lines, "\n" gives one empty line, and an empty text gives
  // none.
  for (const Row& row : {Row{"", {}}, Row{"\n", {""}}, Row{"a", {"a"}}, Row{"a\nb", {"a", "b"}},
                         Row{"a\nb\n", {"a", "b"}}, Row{"a\n\n", {"a", ""}}, Row{"\tx, y\n", {"\tx, y"}}}) {
    SCOPED_TRACE(row.text);
    TMemo memo;
    // The text goes in through the Qt widget and not through Lines(), so the line list has to read
    // what the widget holds now.
    memo.setPlainText(row.text);
    std::vector<std::string> read;
    for (int i = 0; i < memo.Lines().Count(); ++i) read.push_back(memo.Lines()[i]);
    EXPECT_EQ(read, row.lines);
  }
  TMemo memo;
  // The last line has no newline yet. Add must close it first, or "c" would be joined to it as
  // "bc" and the count would stay at 2.
  memo.setPlainText("a\nb");
  memo.Lines().Add("c");
  EXPECT_EQ(memo.Lines().Count(), 3);
  EXPECT_EQ(memo.Lines()[2], "c");
}

TEST(Memo, AssignReplacesAllLinesAtOnce) {
  TMemo memo;
  memo.Lines().Add("old");
  std::vector<std::string> lines;
  for (int i = 0; i < 100000; ++i) lines.push_back(std::to_string(i) + " " + std::to_string(i * 2));
  memo.Lines().Assign(lines);
  // Asserted, not just expected, because the indexed reads below would throw if lines were
  // missing.
  ASSERT_EQ(memo.Lines().Count(), 100000);
  EXPECT_EQ(memo.Lines()[0], "0 0");
  EXPECT_EQ(memo.Lines()[99999], "99999 199998");
  memo.Lines().Assign({});
  EXPECT_EQ(memo.Lines().Count(), 0);
}

TEST(StatusBar, PanelsHoldTextsAndTheLastTakesTheRestOfTheBar) {
  QWidget window;
  window.resize(760, 419);
  TStatusBar bar(&window);
  bar.setGeometry(0, 391, 760, 28);
  bar.AddPanel(50);
  bar.AddPanel(50);
  EXPECT_EQ(bar.PanelCount(), 2);
  // Widening the first panel leaves 760 - 240 = 520 pixels for the second, although that was added
  // with a width of 50. The check further down asks only for more than 400, which leaves room for
  // margins.
  bar.Panels(0).SetWidth(240);
  bar.Panels(0).SetText(" someone@example.org");
  EXPECT_EQ(bar.Panels(0).Text(), " someone@example.org");
  EXPECT_EQ(bar.Panels(1).Text(), "");
  bar.Panels(1).SetText(" Error reading lines");
  EXPECT_EQ(bar.Panels(1).Text(), " Error reading lines");
  EXPECT_EQ(bar.Panels(0).Width(), 240);
  EXPECT_THROW(bar.Panels(2), std::out_of_range);

  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const auto labels = bar.findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 2);
  // The labels are told apart by their position, so the test doesn't depend on the order in which
  // findChildren returns them.
  QLabel* first = labels[0]->x() < labels[1]->x() ? labels[0] : labels[1];
  QLabel* second = first == labels[0] ? labels[1] : labels[0];
  EXPECT_EQ(first->width(), 240);
  EXPECT_GT(second->width(), 400);
  EXPECT_EQ(second->text(), " Error reading lines");
}

TEST(Label, TheCaptionIsShownAsPlainText) {
  TLabel label;
  label.SetCaption("Number of layer : ");
  EXPECT_EQ(label.Caption(), "Number of layer : ");
  // A QLabel left on automatic format would take this text for markup and show a bold 5. The
  // caption must come back and be shown with its tags as ordinary characters.
  label.SetCaption("<b>5</b>\nsecond line");
  EXPECT_EQ(label.Caption(), "<b>5</b>\nsecond line");
  EXPECT_EQ(label.textFormat(), Qt::PlainText);
}

}  // namespace
