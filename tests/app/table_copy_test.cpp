// Ctrl+C on the results tables: tab-separated text with the headings, as a
// spreadsheet pastes it.
#include "app/table_copy.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTableWidget>
#include <QTest>

#include "window_driver.h"

namespace kestrava {
namespace {

// Three rows under two-line headings, one cell with a tab and a line break.
class CopiedTable : public ::testing::Test {
 protected:
  void SetUp() override {
    table.setHorizontalHeaderLabels({"layer", "resistivity\nohm·m", "S range"});
    const char* cells[3][3] = {{"1", "50", "0.008983 – 0.0121"}, {"2", "10\t*", ""}, {"3", "80", "line\nbreak"}};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) table.setItem(r, c, new QTableWidgetItem(QString::fromUtf8(cells[r][c])));
    AttachTableCopy(table);
    table.show();
    table.setFocus();
    QApplication::clipboard()->clear();
  }
  QString Copied() {
    QTest::keySequence(&table, QKeySequence::Copy);
    return QApplication::clipboard()->text();
  }

  QTableWidget table{3, 3};
};

TEST_F(CopiedTable, CopiesTheSelectionWithItsHeadingsAsTabSeparatedText) {
  // A block of two columns by two rows, with a cell left out inside it.
  table.setRangeSelected(QTableWidgetSelectionRange(0, 1, 1, 2), true);
  table.item(1, 2)->setSelected(false);
  EXPECT_EQ(Copied(), QString::fromUtf8("resistivity ohm·m\tS range\n50\t0.008983 – 0.0121\n10 *\t\n"));
  // Ctrl+A selects everything; so does copying with nothing selected.
  QTest::keySequence(&table, QKeySequence::SelectAll);
  const QString all = QString::fromUtf8(
      "layer\tresistivity ohm·m\tS range\n1\t50\t0.008983 – 0.0121\n2\t10 *\t\n3\t80\tline break\n");
  EXPECT_EQ(Copied(), all);
  table.clearSelection();
  EXPECT_EQ(Copied(), all);
}

class InterpretationTables : public kestrava::test::AgreedWindow {};

TEST_F(InterpretationTables, TheDataTableCopiesAsTheSpreadsheetWantsIt) {
  ShowExample();
  Load();
  form.PageControl1->setCurrentWidget(form.TabSheet3);
  QTableWidget* data = form.Interpretation->DataTable;
  form.Interpretation->ResultsTabs->setCurrentWidget(data);
  ASSERT_GT(data->rowCount(), 0);
  data->setFocus();
  QApplication::clipboard()->clear();
  QTest::keySequence(data, QKeySequence::SelectAll);
  QTest::keySequence(data, QKeySequence::Copy);
  const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), data->rowCount() + 1);
  EXPECT_EQ(lines.front().split('\t').size(), data->columnCount());
  EXPECT_TRUE(lines.front().startsWith(data->horizontalHeaderItem(0)->text().replace('\n', ' '))) << lines.front().toStdString();
  EXPECT_EQ(lines[1].split('\t').front(), data->item(0, 0)->text());
}

}  // namespace
}  // namespace kestrava
