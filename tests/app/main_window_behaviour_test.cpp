// The window at work: what FormCreate installs, the layer count track bar,
// the disclaimer until Agree, and the three ways the program ends.

#include "data/data_text.h"
#include "data/example_data.h"
#include "app/main_window.h"
#include "pixel_compare.h"
#include "qt_printers.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <functional>

namespace kestrava {

namespace {

using kestrava::TForm1;

struct ShownForm : ::testing::Test {
  TForm1 form;
  void SetUp() override {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  }
  void Agree() { QTest::mouseClick(form.Button3, Qt::LeftButton); }
};

using LayerTable = ShownForm;

TEST_F(LayerTable, ShowsTheDefaultModelWhichIsAlsoTheModelInMemory) {
  const lcl::TStringGrid& grid = *form.StringGrid1;
  ASSERT_EQ(grid.ColCount(), 3);
  ASSERT_EQ(grid.RowCount(), 4);
  const char* const expected[4][3] = {
      {"layer #", "resis., ohm.m", "thknss.,m"}, {"1", "50", "9"}, {"2", "10", "45"}, {"3", "80", "99999"}};
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 3; ++column) EXPECT_EQ(grid.Cells(column, row), expected[row][column]);
  EXPECT_EQ(grid.ColWidths(0), 37);
  EXPECT_EQ(grid.ColWidths(1), 86);
  EXPECT_EQ(grid.ColWidths(2), 68);
  EXPECT_EQ(grid.width(), 196);
  // All three columns side by side, nothing to scroll to.
  EXPECT_EQ(grid.horizontalScrollBar()->maximum(), 0);
  // The fixed cells keep the window's font; the layer cells are 9 points.
  EXPECT_EQ(grid.horizontalHeader()->font().pixelSize(), 15);
  EXPECT_EQ(grid.font().pixelSize(), 12);

  const TLayerModel& model = form.LayerModel();
  ASSERT_EQ(model.LayerCount(), 3);
  EXPECT_EQ(model.Resistivity(1), 50);
  EXPECT_EQ(model.Resistivity(2), 10);
  EXPECT_EQ(model.Resistivity(3), 80);
  EXPECT_EQ(model.Thickness(1), 9);
  EXPECT_EQ(model.Thickness(2), 45);
  EXPECT_EQ(form.LayerCountPort().Caption(), "3");
  EXPECT_EQ(form.LayerTablePort().Cell(2, 3), "99999");
}

// Types as a user does: each key goes to whatever has the focus, so the
// first one opens the cell editor and the rest land in it.
void TypeAndConfirm(const char* text) {
  for (const char* c = text; *c != '\0'; ++c) QTest::keyClick(QApplication::focusWidget(), *c);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCoreApplication::processEvents();  // the editor commits its text from the event loop
}

TEST_F(LayerTable, LayerCellsAreEditedInPlaceAlsoInRowsTheTrackBarAdds) {
  Agree();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  lcl::TStringGrid& grid = *form.StringGrid1;
  grid.setFocus();
  grid.setCurrentCell(0, 0);  // layer 1, resistivity
  TypeAndConfirm("120");
  EXPECT_EQ(grid.Cells(1, 1), "120");

  form.TrackBar1->setValue(4);
  grid.setFocus();
  grid.setCurrentCell(3, 1);  // layer 4, thickness
  TypeAndConfirm("7.5");
  EXPECT_EQ(grid.Cells(2, 4), "7.5");
  EXPECT_EQ(grid.Cells(0, 4), "");  // the number column is not a layer cell
}

using TrackBar = ShownForm;

TEST_F(TrackBar, At5GivesSixNumberedRowsAndBackAt3KeepsRowsOneToThree) {
  Agree();
  form.StringGrid1->SetCells(1, 2, "12.5");
  form.TrackBar1->setFocus();
  QTest::keyClick(form.TrackBar1, Qt::Key_Down);
  QTest::keyClick(form.TrackBar1, Qt::Key_Down);
  ASSERT_EQ(form.TrackBar1->value(), 5);
  const lcl::TStringGrid& grid = *form.StringGrid1;
  EXPECT_EQ(grid.RowCount(), 6);
  EXPECT_EQ(form.Label4->Caption(), "5");
  for (int row : {4, 5}) {
    for (int column = 0; column < 3; ++column) EXPECT_EQ(grid.Cells(column, row), "");
    EXPECT_EQ(grid.model()->headerData(row - 1, Qt::Vertical).toString(), QString::number(row));
  }

  QTest::keyClick(form.TrackBar1, Qt::Key_Up);
  QTest::keyClick(form.TrackBar1, Qt::Key_Up);
  EXPECT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(form.Label4->Caption(), "3");
  const char* const kept[3][3] = {{"1", "50", "9"}, {"2", "12.5", "45"}, {"3", "80", "99999"}};
  for (int row = 1; row <= 3; ++row)
    for (int column = 0; column < 3; ++column) EXPECT_EQ(grid.Cells(column, row), kept[row - 1][column]);
  // Nothing but the table and the label: the model waits for Calculate.
  EXPECT_EQ(form.LayerModel(), DefaultLayerModel());
}

TEST_F(TrackBar, LabelAlwaysShowsTheNumberOfLayerRowsWithinThreeToSeven) {
  Agree();
  for (int position : {7, 4, 3, 6, 99, -1}) {
    SCOPED_TRACE(position);
    form.TrackBar1->setValue(position);
    const int layers = form.StringGrid1->RowCount() - 1;
    EXPECT_EQ(form.Label4->Caption(), std::to_string(layers));
    EXPECT_EQ(layers, form.TrackBar1->value());
    EXPECT_GE(layers, 3);
    EXPECT_LE(layers, 7);
  }
  // All seven layers fit in the table without scrolling.
  form.TrackBar1->setValue(7);
  QCoreApplication::processEvents();
  EXPECT_EQ(form.StringGrid1->verticalScrollBar()->maximum(), 0);
}

using DataSet = ShownForm;

TEST_F(DataSet, TheExampleIsInMemoryAndInTheDataTextWithCalculatedValuesZero) {
  EXPECT_EQ(form.SoundingData(), ExampleSoundingData());
  const lcl::TMemoLines& lines = form.Memo1->Lines();
  ASSERT_EQ(lines.Count(), 27);
  EXPECT_EQ(lines[0], "26");
  EXPECT_EQ(lines[1], "      5.0     49.24      0.00 ");
  EXPECT_EQ(lines[14], "    100.0     16.91      0.00 ");
  EXPECT_EQ(lines[26], "   1580.0     70.29      0.00 ");
  // The commands see the same lines, and what they write is what Memo1 shows.
  const std::vector<std::string> seen = form.DataMemoPort().Lines();
  ASSERT_EQ(seen.size(), 27u);
  EXPECT_EQ(seen[1], lines[1]);
  form.DataMemoPort().SetLines({"2", "1 2 3", ""});
  EXPECT_EQ(form.Memo1->Lines().Text(), "2\n1 2 3\n\n");
  EXPECT_EQ(form.DataMemoPort().Lines(), (std::vector<std::string>{"2", "1 2 3", ""}));
}

TEST_F(DataSet, MessagesGoToTheSecondStatusPanel) {
  form.StatusPort().SetStatusText(DataTextMessage(DataTextError::Lines));
  EXPECT_EQ(form.StatusBar1->Panels(1).Text(), DataTextMessage(DataTextError::Lines));
  EXPECT_EQ(form.StatusBar1->Panels(0).Text(), " sounding@geophys.example.org");
}

using Disclaimer = ShownForm;

TEST_F(Disclaimer, TextGreetsStatesThePurposeAndIsSigned) {
  const lcl::TMemoLines& lines = form.Memo2->Lines();
  const std::vector<std::string> expected = {
      "Dear friends, colleagues, and geothermal people.",
      "",
      "Kestrava is a free software intended for exercise on DC Resistivity, Schlumberger Array. Users bear "
      "their own risk, when the software is used beyond the stated condition. Comments welcome.",
      "",
      " Kestrava Makers",
      "Maintainers of the Kestrava project",
      "Field geophysics exercises",
      "The Kestrava open-source project",
      "Example City, Example Country, 2026",
  };
  ASSERT_EQ(lines.Count(), static_cast<int>(expected.size()));
  for (int i = 0; i < lines.Count(); ++i) EXPECT_EQ(lines[i], expected[static_cast<std::size_t>(i)]);
  // The long line wraps within the memo, which cannot be edited or scrolled sideways.
  EXPECT_GT(form.Memo2->document()->findBlockByNumber(2).layout()->lineCount(), 1);
  EXPECT_EQ(form.Memo2->horizontalScrollBar()->maximum(), 0);
  form.Memo2->setFocus();
  QTest::keyClicks(form.Memo2, "x");
  EXPECT_EQ(lines[0], expected[0]);
}

TEST_F(Disclaimer, ShowsThePictureUnscaledFromItsTopLeftCorner) {
  const QImage picture(":/kestrava/disclaimer.png");
  ASSERT_EQ(picture.size(), QSize(384, 288));
  const QImage shown = lcl_test::OnScreen(*form.Image1).copy(0, 0, 384, 288);
  EXPECT_TRUE(lcl_test::SameImage(picture.convertToFormat(QImage::Format_RGB32), shown, "disclaimer_picture"));
}

TEST_F(Disclaimer, CoversThePagesOnMoneyGreenUntilAgreeUncoversTheFirstPage) {
  const QPoint besideThePicture(720, 200);  // within the client area, clear of the disclaimer's controls
  EXPECT_TRUE(form.Panel2->isVisible());
  EXPECT_EQ(form.ClientArea->childAt(besideThePicture), form.Panel2);
  EXPECT_EQ(lcl_test::OnScreen(*form.ClientArea).pixel(besideThePicture), QColor(192, 220, 192).rgb());
  // Covered controls are out of reach, by mouse and by keyboard.
  for (QWidget* covered : {static_cast<QWidget*>(form.Button1), static_cast<QWidget*>(form.Button5),
                           static_cast<QWidget*>(form.StringGrid1), static_cast<QWidget*>(form.Memo1)})
    EXPECT_FALSE(covered->isEnabled());
  EXPECT_TRUE(form.StatusBar1->isVisible());

  Agree();
  EXPECT_FALSE(form.Panel2->isVisible());
  EXPECT_TRUE(form.Button5->isEnabled());
  EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet1);
  QWidget* uncovered = form.ClientArea->childAt(besideThePicture);
  ASSERT_NE(uncovered, nullptr);
  EXPECT_TRUE(form.PageControl1->isAncestorOf(uncovered));
  QCoreApplication::processEvents();
  EXPECT_NE(lcl_test::OnScreen(*form.ClientArea).pixel(besideThePicture), QColor(192, 220, 192).rgb());
}

// Runs the event loop with `end` queued; true when the loop ended because
// the window closed, false when it was still running after ten seconds.
bool EventLoopEndsAfter(TForm1& form, const std::function<void()>& end) {
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return false;
  QTimer::singleShot(0, &form, end);
  QTimer timeout;
  timeout.setSingleShot(true);
  QObject::connect(&timeout, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  timeout.start(10000);
  return QCoreApplication::exec() == 0 && !form.isVisible();
}

TEST(Ending, DeclineEndsTheProgram) {
  TForm1 form;
  EXPECT_TRUE(EventLoopEndsAfter(form, [&] { QTest::mouseClick(form.Button4, Qt::LeftButton); }));
}

TEST(Ending, ExitEndsTheProgramOnceTheDisclaimerIsAccepted) {
  TForm1 form;
  EXPECT_TRUE(EventLoopEndsAfter(form, [&] {
    QTest::mouseClick(form.Button3, Qt::LeftButton);
    QTest::mouseClick(form.Button5, Qt::LeftButton);
  }));
}

TEST(Ending, TheCloseBoxEndsTheProgramWhileTheDisclaimerIsShown) {
  TForm1 form;
  EXPECT_TRUE(EventLoopEndsAfter(form, [&] { form.windowHandle()->close(); }));
}

}  // namespace

}  // namespace kestrava
