#include "window_driver.h"

#include <QApplication>
#include <QTest>
#include <cmath>

namespace kestrava::test {

namespace {

std::vector<PlotPoint> LayerOf(const kestrava::TPlotPanel& panel, int layer) {
  std::vector<PlotPoint> points;
  const auto& stored = panel.LayerPoints(layer);
  // Element 0 is the panel's placeholder.
  for (std::size_t i = 1; i < stored.size(); ++i) points.emplace_back(stored[i].X, stored[i].Y, stored[i].Color);
  return points;
}

}  // namespace

WindowState StateOf(kestrava::TForm1& form) {
  WindowState state;
  state.status = form.StatusBar1->Panels(1).Text();
  state.memoText = form.Memo1->Lines().Text();
  const lcl::TStringGrid& grid = *form.StringGrid1;
  for (int row = 0; row < grid.RowCount(); ++row) {
    std::vector<std::string>& cells = state.cells.emplace_back();
    for (int column = 0; column < grid.ColCount(); ++column) cells.push_back(grid.Cells(column, row));
  }
  state.data = form.SoundingData();
  state.model = form.LayerModel();
  state.measured = LayerOf(form.PlotPanel(), 1);
  state.calculated = LayerOf(form.PlotPanel(), 2);
  return state;
}

::testing::AssertionResult SameExceptStatus(const WindowState& before, const WindowState& after) {
  std::string differs;
  if (before.memoText != after.memoText) differs += " Memo1";
  if (before.cells != after.cells) differs += " the layer table";
  if (!(before.data == after.data)) differs += " the data set";
  if (!(before.model == after.model)) differs += " the layer model";
  if (before.measured != after.measured) differs += " plot layer 1";
  if (before.calculated != after.calculated) differs += " plot layer 2";
  if (differs.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "changed:" << differs;
}

PlotPoint StoredPoint(double x, double y, std::uint32_t colour) {
  return {std::log10(static_cast<long double>(x)), std::log10(static_cast<long double>(y)), colour};
}

void AgreedWindow::SetUp() {
  form.SetSaveQuestion([this](const QString&) {
    ++questionsAsked;
    return answer;
  });
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  ASSERT_FALSE(form.Panel2->isVisible());
}

void AgreedWindow::Press(QPushButton* button) {
  for (int page = 0; page < form.PageControl1->count(); ++page)
    if (form.PageControl1->widget(page)->isAncestorOf(button)) form.PageControl1->setCurrentIndex(page);
  ASSERT_TRUE(button->isVisible() && button->isEnabled());
  QTest::mouseClick(button, Qt::LeftButton);
}

void AgreedWindow::Paste(const std::string& text) { form.Memo1->setPlainText(QString::fromStdString(text)); }

std::vector<std::string> AgreedWindow::MemoLines() const {
  std::vector<std::string> lines;
  const lcl::TMemoLines& memo = form.Memo1->Lines();
  for (int i = 0; i < memo.Count(); ++i) lines.push_back(memo[i]);
  return lines;
}

}  // namespace kestrava::test
