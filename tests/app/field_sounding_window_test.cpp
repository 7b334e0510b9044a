// The window with a sounding as it is measured in memory (as a file read
// into the window puts it there): the curve page joins each MN/2 segment's
// points, and the Interpretation page's data tab shows where each point's
// electrodes stood, fits them as they stood and shows what it misses.

#include "app/interpretation_page.h"
#include "commands/measured_points.h"
#include "commands/plot_layers.h"
#include "data/number_format.h"
#include "files/project_file.h"
#include "inversion/fit_result.h"
#include "inversion/smooth_model.h"
#include "field_soundings.h"
#include "plot_test_support.h"
#include "window_driver.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QTest>
#include <array>
#include <cmath>
#include <gtest/gtest.h>

namespace kestrava {
namespace {

constexpr lcl::TColor kRed = 0x0000FF;

// A thin resistive layer between conductive ones: the finite dipoles move
// its curve by percents.
TLayerModel Truth() {
  TLayerModel model(3);
  const double resistivity[] = {50, 500, 20}, thickness[] = {2, 8, kHalfSpaceThickness};
  for (int i = 1; i <= 3; ++i) {
    model.SetResistivity(i, resistivity[i - 1]);
    model.SetThickness(i, thickness[i - 1]);
  }
  return model;
}

// A data set of (AB/2, MN/2, measured) points; MN/2 0 throughout is ideal.
TSoundingData Points(const std::vector<std::array<double, 3>>& points) {
  std::vector<double> ab2{0.0}, mn2{0.0}, measured{0.0};
  for (const auto& [a, m, rho] : points) {
    ab2.push_back(a);
    mn2.push_back(m);
    measured.push_back(rho);
  }
  TSoundingData data(std::move(ab2), std::move(measured));
  data.SetMN2(std::move(mn2));
  return data;
}

class FieldSoundingWindow : public kestrava::test::AgreedWindow {
 protected:
  // What reading a file into the window does: the data set in memory, the
  // measured layer drawn anew, the calculated one and the page's results
  // emptied.
  void Install(const TSoundingData& data) { form.ShowNewData(data); }
  QImage Picture() { return form.PlotPanel().PlotBMP().Image(); }
  // The pixel of the value (x, y) itself; a dot's centre is the row above.
  QPoint PixelOf(double x, double y) {
    const PointMapping map = form.PlotPanel().Mapping();
    return {map.Column(std::log10(static_cast<long double>(x))), map.Row(std::log10(static_cast<long double>(y)))};
  }
  lcl::TColor ColourAt(QPoint p) { return plot_test::PixelAt(Picture(), p.x(), p.y()); }

  InterpretationPage& Page() { return *form.Interpretation; }
  void OpenDataTab() {
    form.PageControl1->setCurrentWidget(form.TabSheet3);
    Page().ResultsTabs->setCurrentWidget(Page().DataTable);
  }
  void AutoFit() {
    Press(Page().AutoFitButton);
    QDeadlineTimer deadline(60000);
    while (Page().JobRunning() && !deadline.hasExpired()) QTest::qWait(5);
    ASSERT_FALSE(Page().JobRunning());
  }
  // The columns after the use box.
  QStringList Headings() {
    QStringList headings;
    for (int c = 1; c < Page().DataTable->columnCount(); ++c)
      headings << Page().DataTable->horizontalHeaderItem(c)->text();
    return headings;
  }
  QStringList Row(int row) {
    QStringList cells;
    for (int c = 1; c < Page().DataTable->columnCount(); ++c) {
      const QTableWidgetItem* item = Page().DataTable->item(row, c);
      cells << (item ? item->text() : QString());
    }
    return cells;
  }
  QTableWidgetItem& UseBox(int row) { return *Page().DataTable->item(row, 0); }
  // Fit from the table's values (the page filled from the layer table).
  void Fit() {
    Press(Page().FitButton);
    QDeadlineTimer deadline(60000);
    while (Page().JobRunning() && !deadline.hasExpired()) QTest::qWait(5);
    ASSERT_FALSE(Page().JobRunning());
  }
};

// Two segments at 100 and 30 ohm.m, AB/2 10-20-40 and 20-40-80: each runs
// along its own row; nothing joins the first's end to the second, nor the
// overlapping spacings to each other.
TEST_F(FieldSoundingWindow, EachSegmentsPointsAreJoinedByAThinRedLineAndNothingElseIs) {
  Install(Points({{10, 1, 100}, {20, 1, 100}, {40, 1, 100}, {20, 4, 30}, {40, 4, 30}, {80, 4, 30}}));
  const auto midway = [this](double x1, double x2, double y) { return PixelOf(std::sqrt(x1 * x2), y); };
  EXPECT_EQ(ColourAt(midway(10, 20, 100)), kRed);
  EXPECT_EQ(ColourAt(midway(20, 40, 100)), kRed);
  EXPECT_EQ(ColourAt(midway(20, 40, 30)), kRed);
  EXPECT_EQ(ColourAt(midway(40, 80, 30)), kRed);
  EXPECT_NE(ColourAt(midway(40, 80, 100)), kRed) << "the first segment ends at 40 m";
  EXPECT_NE(ColourAt(midway(10, 20, 30)), kRed) << "the second begins at 20 m";
  EXPECT_NE(ColourAt(PixelOf(40, std::sqrt(100.0 * 30))), kRed) << "no step between the segments";
  const QPoint onTheLine = midway(20, 40, 100);
  EXPECT_NE(ColourAt(onTheLine + QPoint(0, -1)), kRed) << "one pixel wide";
  EXPECT_NE(ColourAt(onTheLine + QPoint(0, 1)), kRed) << "one pixel wide";

  // The same points as ideal data: dots only, as Load has always drawn them.
  Install(Points({{10, 0, 100}, {20, 0, 100}, {40, 0, 100}, {20, 0, 30}, {40, 0, 30}, {80, 0, 30}}));
  EXPECT_NE(ColourAt(midway(10, 20, 100)), kRed);
  EXPECT_NE(ColourAt(midway(40, 80, 30)), kRed);
}

TEST_F(FieldSoundingWindow, TheRunsAddOnlyRedLinesToTheSamePointsAndSurviveARedraw) {
  const TSoundingData field = test::SegmentedSounding(Truth());
  Install(test::AsIdeal(field));
  const QImage dots = Picture();
  Install(field);
  form.PlotPanel().Replot();
  const QImage runs = Picture();
  ASSERT_EQ(runs.size(), dots.size());
  int joined = 0;
  for (int y = 0; y < runs.height(); ++y)
    for (int x = 0; x < runs.width(); ++x) {
      const lcl::TColor before = plot_test::PixelAt(dots, x, y), after = plot_test::PixelAt(runs, x, y);
      if (before == after) continue;
      EXPECT_EQ(after, kRed) << x << ", " << y;
      ++joined;
    }
  EXPECT_GT(joined, 200) << "21 joins across 2.8 decades";
}

TEST_F(FieldSoundingWindow, TheDataTabShowsEachPointsElectrodesAndAfterAFitItsMisfit) {
  OpenDataTab();
  EXPECT_EQ(Headings(), (QStringList{"AB/2, m", "measured, ohm.m", "calculated, ohm.m", "difference, %"}));
  EXPECT_EQ(Page().DataTable->rowCount(), 26);
  EXPECT_EQ(Row(0), (QStringList{"5", "49.24", "", ""})) << "the example, before any fit";

  const TSoundingData field = test::SegmentedSounding(Truth());
  Install(field);
  EXPECT_EQ(Headings(), (QStringList{"AB/2, m", "MN/2, m", "measured, ohm.m", "calculated, ohm.m", "difference, %"}));
  ASSERT_EQ(Page().DataTable->rowCount(), 24);
  EXPECT_EQ(Row(8).mid(0, 2), (QStringList{"8", "1.6"})) << "the second segment's first point";
  AutoFit();
  ASSERT_TRUE(Page().Result());
  EXPECT_LT(Page().Result()->rmsPercent, 0.01);
  for (int row = 0; row < 24; ++row) {
    EXPECT_EQ(Row(row)[3].toStdString(), FormatReadable(Page().Result()->calculated[static_cast<std::size_t>(row)], 4));
    EXPECT_LT(std::abs(Row(row)[4].toDouble()), 0.01) << "row " << row;
  }

  Install(test::WennerSounding(Truth()));
  EXPECT_TRUE(Page().Result() == nullptr) << "the result belonged to the data before";
  EXPECT_EQ(Headings(), (QStringList{"a, m", "measured, ohm.m", "calculated, ohm.m", "difference, %"}));
  EXPECT_EQ(Row(1)[0], "1.5");
  EXPECT_EQ(Row(1)[2], "");
}

TEST_F(FieldSoundingWindow, TheDataTabNotesPointsLeftOutAndAfterAFitItsOutliers) {
  OpenDataTab();
  const TSoundingData field = test::SegmentedSounding(Truth());
  std::vector<std::array<double, 3>> points;
  for (int point = 1; point <= field.Count(); ++point)
    points.push_back({field.AB2(point), field.MN2(point), field.Measured(point) * (point == 4 ? 10 : 1)});
  TSoundingData data = Points(points);
  data.SetUsed(2, false);
  Install(data);
  EXPECT_EQ(Headings().back(), "note");
  EXPECT_EQ(Row(1).back(), "left out");
  EXPECT_EQ(Row(3).back(), "");
  AutoFit();
  ASSERT_TRUE(Page().Result());
  EXPECT_EQ(Page().Result()->outliers, std::vector<int>{4});
  EXPECT_EQ(Row(1).back(), "left out");
  EXPECT_EQ(Row(3).back(), "outlier");
  EXPECT_EQ(Row(0).back(), "");
}

// A use box unticked as a click does: the point leaves the fits through the
// document, the fit of the data before goes, the point stays listed and the
// next fit leaves it out; ticked again it is back.
TEST_F(FieldSoundingWindow, TheUseBoxOfAPointLeavesItOutOfTheNextFitAndKeepsItInView) {
  OpenDataTab();
  const TSoundingData field = test::SegmentedSounding(Truth());
  std::vector<std::array<double, 3>> points;
  for (int point = 1; point <= field.Count(); ++point)
    points.push_back({field.AB2(point), field.MN2(point), field.Measured(point) * (point == 4 ? 10 : 1)});
  Install(Points(points));
  EXPECT_EQ(Page().DataTable->horizontalHeaderItem(0)->text(), "use");
  for (int row = 0; row < field.Count(); ++row) ASSERT_EQ(UseBox(row).checkState(), Qt::Checked) << row;
  AutoFit();
  ASSERT_TRUE(Page().Result());
  const double withOutlier = Page().Result()->rmsPercent;
  const std::uint64_t generation = form.Document().Generation();

  UseBox(3).setCheckState(Qt::Unchecked);
  QTest::qWait(20);
  EXPECT_FALSE(form.Document().Data().Used(4));
  EXPECT_GT(form.Document().Generation(), generation);
  EXPECT_FALSE(Page().Result()) << "the fit was of the data with the point in";
  EXPECT_TRUE(Page().RmsLabel->text().isEmpty());
  ASSERT_EQ(Page().DataTable->rowCount(), field.Count());
  EXPECT_EQ(UseBox(3).checkState(), Qt::Unchecked);
  EXPECT_EQ(Row(3).back(), "left out");
  EXPECT_EQ(Row(3)[2].toDouble(), field.Measured(4) * 10);

  AutoFit();
  ASSERT_TRUE(Page().Result());
  EXPECT_FALSE(form.Document().Fit()->request.data.Used(4));
  EXPECT_LT(Page().Result()->rmsPercent, withOutlier / 10);
  EXPECT_EQ(Row(3).back(), "left out");

  UseBox(3).setCheckState(Qt::Checked);
  QTest::qWait(20);
  EXPECT_TRUE(form.Document().Data().Used(4));
  EXPECT_FALSE(Page().Result());
  EXPECT_FALSE(form.Document().Data().HasUnused());
}

// The two boxes feed Fit as --robust and --shift-segments feed the command
// line's fit; shifting is offered only for more than one MN/2 segment, and a
// project gives the boxes back.
TEST_F(FieldSoundingWindow, TheRobustAndShiftBoxesAskTheFitForWeightsAndSegmentFactors) {
  OpenDataTab();
  EXPECT_FALSE(Page().ShiftSegmentsBox->isEnabled()) << "the example has one segment";
  EXPECT_TRUE(Page().RobustBox->isEnabled());
  const TSoundingData field = test::SegmentedSounding(Truth());
  Install(field);
  EXPECT_TRUE(Page().ShiftSegmentsBox->isEnabled());
  const std::size_t segments = MN2Segments(field).size();
  ASSERT_GT(segments, 1u);

  Fit();
  ASSERT_TRUE(Page().Result());
  EXPECT_FALSE(form.Document().Fit()->request.robust);
  EXPECT_TRUE(Page().Result()->weights.empty());
  EXPECT_TRUE(Page().Result()->segmentFactors.empty());

  Page().RobustBox->click();
  Page().ShiftSegmentsBox->click();
  EXPECT_TRUE(form.Document().Inputs().robust);
  EXPECT_TRUE(form.Document().Inputs().shiftSegments);
  Fit();
  ASSERT_TRUE(Page().Result());
  EXPECT_TRUE(form.Document().Fit()->request.robust);
  EXPECT_TRUE(form.Document().Fit()->request.shiftSegments);
  EXPECT_EQ(Page().Result()->weights.size(), static_cast<std::size_t>(field.Count()));
  EXPECT_EQ(Page().Result()->segmentFactors.size(), segments);
  EXPECT_TRUE(Headings().contains("weight"));
  EXPECT_TRUE(Headings().contains("segment factor"));

  // Saved and opened again, the boxes are as they were.
  const std::string saved = ProjectFileText(form.CurrentProject());
  Page().RobustBox->click();
  EXPECT_FALSE(form.Document().Inputs().robust);
  auto project = ParseProjectFile(saved);
  ASSERT_TRUE(std::holds_alternative<Project>(project));
  form.Document().Restore(std::get<Project>(project));
  Page().ShowDocument();
  EXPECT_TRUE(Page().RobustBox->isChecked());
  EXPECT_TRUE(Page().ShiftSegmentsBox->isChecked());

  // One segment left among the used points: nothing to shift.
  for (int point = 1; point <= field.Count(); ++point)
    if (field.MN2(point) != field.MN2(1)) Page().SetPointUsed(point, false);
  EXPECT_FALSE(Page().ShiftSegmentsBox->isEnabled());
}

// Where the fit shown shifted the segments, Smooth and Suggest layers fit the
// values it corrected (measured / factor), and say so: the smooth model and
// the suggested one then agree with the fit instead of tracing the step.
TEST_F(FieldSoundingWindow, SmoothAndSuggestLayersFitTheValuesTheShiftedFitCorrected) {
  form.PageControl1->setCurrentWidget(form.TabSheet3);
  const TSoundingData field = test::SegmentedSounding(Truth());
  std::vector<std::array<double, 3>> points;
  // The middle segment reads 30 % high.
  for (int point = 1; point <= field.Count(); ++point)
    points.push_back({field.AB2(point), field.MN2(point), field.Measured(point) * (field.MN2(point) == 1.6 ? 1.3 : 1)});
  const TSoundingData shifted = Points(points);
  Install(shifted);
  Page().ShiftSegmentsBox->click();
  AutoFit();
  ASSERT_TRUE(Page().Result());
  const FitResult fit = *Page().Result();
  ASSERT_EQ(fit.segmentFactors.size(), 3u);
  EXPECT_NEAR(fit.segmentFactors[1].factor, 1.3, 0.01);
  // The values the fit compared its curve with.
  for (std::array<double, 3>& point : points) point[2] /= SegmentFactorOf(fit, point[1]);
  const TSoundingData corrected = Points(points);
  SmoothModel expected = FitSmoothModel(corrected);
  AddDepthOfInvestigation(corrected, expected);

  Press(Page().SmoothButton);
  QDeadlineTimer deadline(60000);
  while (Page().JobRunning() && !deadline.hasExpired()) QTest::qWait(5);
  ASSERT_TRUE(Page().Smooth() != nullptr);
  const SmoothModel& smooth = *Page().Smooth();
  EXPECT_TRUE(smooth.segmentsCorrected);
  EXPECT_EQ(smooth.rmsPercent, expected.rmsPercent);
  EXPECT_EQ(smooth.depthOfInvestigation->depth, expected.depthOfInvestigation->depth);
  EXPECT_LT(smooth.rmsPercent, FitSmoothModel(shifted).rmsPercent / 2);
  EXPECT_TRUE(Status().ends_with("; measured values divided by the segment factors")) << Status();

  Press(Page().SuggestLayersButton);
  deadline = QDeadlineTimer(60000);
  while (Page().JobRunning() && !deadline.hasExpired()) QTest::qWait(5);
  EXPECT_EQ(Status(), " Suggested from the measured values divided by the segment factors");
  ASSERT_TRUE(Page().Result());
  const FitResult& suggested = *Page().Result();
  EXPECT_LT(suggested.rmsPercent, 1);
  EXPECT_EQ(suggested.calculated.size(), static_cast<std::size_t>(shifted.Count()));
  ASSERT_EQ(suggested.segmentFactors.size(), 3u);
  EXPECT_EQ(suggested.segmentFactors[1].factor, fit.segmentFactors[1].factor);
  EXPECT_TRUE(form.Document().Fit()->request.shiftSegments);
}

TEST_F(FieldSoundingWindow, TheTabsTakeNoneOfTheModelTablesHeightAndItNeedsNoSidewaysScrolling) {
  form.PageControl1->setCurrentWidget(form.TabSheet3);
  QTableWidget& results = *Page().ResultsTable;
  EXPECT_EQ(results.height(), Page().ResultsTabs->height());
  results.setRowCount(4);
  int columns = 0;
  for (int c = 0; c < results.columnCount(); ++c) columns += results.columnWidth(c);
  EXPECT_LE(columns, results.viewport()->width());
}

TEST_F(FieldSoundingWindow, TabReachesTheResultTabsAndTheirTableAfterCancel) {
  form.PageControl1->setCurrentWidget(form.TabSheet3);
  std::vector<QWidget*> after;
  for (QWidget* w = Page().CancelButton->nextInFocusChain(); w != Page().CancelButton && after.size() < 40;
       w = w->nextInFocusChain())
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && !w->focusProxy()) after.push_back(w);
  ASSERT_GE(after.size(), 2u);
  EXPECT_TRUE(Page().ResultsTabs->isAncestorOf(after[0])) << "the tab bar";
  EXPECT_TRUE(after[1] == Page().ResultsTable || Page().ResultsTable->isAncestorOf(after[1]));
}

}  // namespace
}  // namespace kestrava
