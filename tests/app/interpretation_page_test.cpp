// The Interpretation page through the real window: fits of the data set in
// memory, their refusals, Cancel, and Apply, which hands the fitted model to
// the first page's layer table and Calculate. Until Apply the page changes
// nothing but its own displays.

#include "app/interpretation_plots.h"
#include "commands/interpretation_command.h"
#include "data/data_text.h"
#include "data/example_data.h"
#include "data/number_format.h"
#include "inversion/data_error.h"
#include "inversion/data_view.h"
#include "files/project_file.h"
#include "inversion/fit_request.h"
#include "inversion/smooth_model.h"
#include "model/apparent_resistivity.h"
#include "layer_models.h"
#include "plot_test_support.h"
#include "plotpanel/mark_text.h"
#include "window_driver.h"

#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace kestrava {
namespace {

using kestrava::test::SameExceptStatus;
using kestrava::test::StateOf;
using kestrava::test::WindowState;

constexpr std::uint32_t kBlue = 0xFF0000;

double RmsPercent(const TLayerModel& model, const TSoundingData& data) {
  double sum = 0;
  for (int i = 1; i <= data.Count(); ++i) {
    const double r = (ApparentResistivity(model, data.AB2(i)) - data.Measured(i)) / data.Measured(i);
    sum += r * r;
  }
  return 100 * std::sqrt(sum / data.Count());
}

class InterpretationTab : public kestrava::test::AgreedWindow {
 protected:
  InterpretationPage& Page() { return *form.Interpretation; }

  // Presses a page button and waits (at most a minute) for its work to end.
  void PressAndWait(QPushButton* button) {
    Press(button);
    WaitForJob();
  }
  void WaitForJob() {
    QDeadlineTimer deadline(60000);
    while (Page().JobRunning() && !deadline.hasExpired()) QTest::qWait(5);
    ASSERT_FALSE(Page().JobRunning());
  }
  void SetParameterCell(int row, int column, const std::string& text) {
    Page().ParameterTable->item(row, column)->setText(QString::fromStdString(text));
  }
  void SetFixed(int row, int column) { Page().ParameterTable->item(row, column)->setCheckState(Qt::Checked); }
  void OpenPage() { form.PageControl1->setCurrentWidget(form.TabSheet3); }
};

TEST_F(InterpretationTab, IsTheThirdTabAndFillsItsTableFromTheLayerTableWhenOpened) {
  EXPECT_EQ(form.PageControl1->tabText(2), "Interpretation");
  OpenPage();
  EXPECT_EQ(Page().Rows(), (std::vector<ParameterRow>{{"50", false, "9", false}, {"10", false, "45", false},
                                                      {"80", false, "", false}}));
  // A change on the first page shows the next time the page is opened; the
  // fixed flags stay.
  SetFixed(0, 2);
  form.PageControl1->setCurrentWidget(form.TabSheet1);
  form.StringGrid1->SetCells(1, 2, "12");
  form.TrackBar1->setValue(4);
  form.StringGrid1->SetCells(1, 4, "300");
  OpenPage();
  ASSERT_EQ(Page().ParameterTable->rowCount(), 4);
  EXPECT_EQ(Page().ParameterTablePort().Rows()[0], (ParameterRow{"50", true, "9", false}));
  EXPECT_EQ(Page().ParameterTable->item(1, 1)->text(), "12");
  EXPECT_EQ(Page().ParameterTable->item(3, 1)->text(), "300");
  // Edits on the page itself are kept while the layer table stays as it was.
  SetParameterCell(0, 1, "55");
  form.PageControl1->setCurrentWidget(form.TabSheet2);
  OpenPage();
  EXPECT_EQ(Page().ParameterTable->item(0, 1)->text(), "55");
  Press(Page().FromLayerTableButton);
  EXPECT_EQ(Page().ParameterTable->item(0, 1)->text(), "50");
}

TEST_F(InterpretationTab, AutoFitOnTheExampleFitsBetterThanTheDefaultModelAndChangesNothingElse) {
  const WindowState before = StateOf(form);
  PressAndWait(Page().AutoFitButton);
  ASSERT_TRUE(Page().Result() != nullptr);
  const FitResult& result = *Page().Result();
  EXPECT_LT(result.rmsPercent, RmsPercent(DefaultLayerModel(), form.SoundingData()));
  EXPECT_EQ(result.model.LayerCount(), 3);
  EXPECT_TRUE(SameExceptStatus(before, StateOf(form)));
  EXPECT_EQ(Status(), "");
  EXPECT_TRUE(Page().RmsLabel->text().startsWith("RMS ")) << Page().RmsLabel->text().toStdString();
  EXPECT_EQ(Page().ResultsTable->rowCount(), 3);
  EXPECT_EQ(Page().ResultsTable->item(0, 1)->text().toStdString(), FormatSignificant(result.model.Resistivity(1)));
  EXPECT_EQ(Page().ResultsTable->item(2, 4)->text(), "half-space");
  // The profile: the start model and the fitted model, two corners a layer.
  EXPECT_EQ(Page().ProfilePlot->PointCount(1) - 1, 6);
  EXPECT_EQ(Page().ProfilePlot->PointCount(2) - 1, 6);
  EXPECT_TRUE(Page().ApplyButton->isEnabled());
}

TEST_F(InterpretationTab, ApplyWritesTheLayerTableTrackBarLabel4AndCalculates) {
  form.TrackBar1->setValue(4);  // the fit's count replaces it
  OpenPage();
  Press(Page().FromLayerTableButton);
  form.PageControl1->setCurrentWidget(form.TabSheet1);
  form.TrackBar1->setValue(5);
  OpenPage();
  // The page took 5 layers from the table; Auto fit needs no start values.
  ASSERT_EQ(Page().ParameterTable->rowCount(), 5);
  PressAndWait(Page().AutoFitButton);
  ASSERT_TRUE(Page().Result() != nullptr);
  const TLayerModel fitted = Page().Result()->model;
  ASSERT_EQ(fitted.LayerCount(), 5);
  form.TrackBar1->setValue(3);  // Apply sets the count back to the fit's
  OpenPage();
  Press(Page().ApplyButton);

  EXPECT_EQ(form.TrackBar1->value(), 5);
  EXPECT_EQ(form.Label4->Caption(), "5");
  EXPECT_EQ(form.StringGrid1->RowCount(), 6);
  for (int layer = 1; layer <= 5; ++layer) {
    SCOPED_TRACE(layer);
    EXPECT_EQ(form.StringGrid1->Cells(1, layer), FormatSignificant(fitted.Resistivity(layer)));
    EXPECT_EQ(form.StringGrid1->Cells(2, layer), layer < 5 ? FormatSignificant(fitted.Thickness(layer)) : "99999");
    EXPECT_NEAR(form.LayerModel().Resistivity(layer), fitted.Resistivity(layer), 5e-4 * fitted.Resistivity(layer));
  }
  const std::vector<std::string> lines = MemoLines();
  ASSERT_EQ(lines.size(), 27u);
  EXPECT_EQ(lines[0], "26");
  EXPECT_FALSE(lines[1].ends_with("      0.00 "));
  const WindowState after = StateOf(form);
  ASSERT_EQ(after.calculated.size(), 26u);
  for (const auto& [x, y, colour] : after.calculated) EXPECT_EQ(colour, kBlue);
  // Calculate ran on the table's 4-digit values, as its own button would.
  EXPECT_LT(RmsPercent(form.LayerModel(), form.SoundingData()), Page().Result()->rmsPercent * 1.05 + 0.05);
  EXPECT_EQ(Status(), "");
}

TEST_F(InterpretationTab, FitKeepsFixedValuesAndApplyWritesThemBack) {
  OpenPage();
  SetFixed(0, 2);  // rho1 = 50
  SetFixed(0, 4);  // h1 = 9
  PressAndWait(Page().FitButton);
  ASSERT_TRUE(Page().Result() != nullptr);
  EXPECT_EQ(Page().Result()->model.Resistivity(1), 50);
  EXPECT_EQ(Page().Result()->model.Thickness(1), 9);
  EXPECT_EQ(Page().ResultsTable->item(0, 2)->text(), "fixed");
  EXPECT_EQ(Page().ResultsTable->item(0, 5)->text(), "fixed");
  Press(Page().ApplyButton);
  EXPECT_EQ(form.StringGrid1->Cells(1, 1), "50");
  EXPECT_EQ(form.StringGrid1->Cells(2, 1), "9");
  EXPECT_NE(form.StringGrid1->Cells(1, 2), "10");  // the free ones moved
}

// The layer table holds three layers at the least: a 2-layer result goes in
// as its equivalent, the half-space split at the interface's depth with the
// same resistivity, and no row of the table's old model stays behind.
TEST_F(InterpretationTab, ApplyOfATwoLayerResultWritesItsThreeLayerEquivalent) {
  const TLayerModel truth = test::Model({100, 10}, {8});
  std::string text = "16\n";
  for (int k = 0; k < 16; ++k) {
    const double ab2 = std::pow(10.0, 0.15 * k) * 1.5;
    text += FormatFixed(ab2, 0, 6) + " " + FormatFixed(ApparentResistivity(truth, ab2), 0, 6) + " 0\n";
  }
  PasteAndLoad(text);
  ASSERT_EQ(Status(), "");
  form.TrackBar1->setValue(5);  // a table of more rows than the result
  OpenPage();
  // Within an error of 1 % two layers explain the data: the fewest that do.
  Page().DataErrorBox->setValue(1);
  PressAndWait(Page().SuggestLayersButton);
  ASSERT_TRUE(Page().Result() != nullptr);
  const TLayerModel fitted = Page().Result()->model;
  ASSERT_EQ(fitted.LayerCount(), 2);
  Press(Page().ApplyButton);

  EXPECT_EQ(form.TrackBar1->value(), 3);
  EXPECT_EQ(form.Label4->Caption(), "3");
  EXPECT_EQ(form.StringGrid1->RowCount(), 4);
  const std::string rho1 = FormatSignificant(fitted.Resistivity(1)), rho2 = FormatSignificant(fitted.Resistivity(2));
  const std::string h1 = FormatSignificant(fitted.Thickness(1));
  const std::vector<std::vector<std::string>> expected{{rho1, h1}, {rho2, h1}, {rho2, "99999"}};
  for (int layer = 1; layer <= 3; ++layer) {
    SCOPED_TRACE(layer);
    EXPECT_EQ(form.StringGrid1->Cells(1, layer), expected[static_cast<std::size_t>(layer - 1)][0]);
    EXPECT_EQ(form.StringGrid1->Cells(2, layer), expected[static_cast<std::size_t>(layer - 1)][1]);
  }
  // Calculate ran on the table's model: the fitted curve, to its 4 digits.
  ASSERT_EQ(form.LayerModel().LayerCount(), 3);
  for (int point = 1; point <= 16; ++point) {
    const double ab2 = form.SoundingData().AB2(point);
    EXPECT_NEAR(ApparentResistivity(form.LayerModel(), ab2), ApparentResistivity(fitted, ab2),
                2e-3 * ApparentResistivity(fitted, ab2))
        << ab2;
  }
  EXPECT_EQ(Status(), "");
}

TEST_F(InterpretationTab, MarksAFittedValueThatEndedOnItsBound) {
  // A basement of 1e6 ohm.m under spacings that reach 300 m: the curve only
  // rises, and the fit runs into the upper bound of 100 times the largest
  // measured value.
  const TLayerModel truth = test::Model({100, 30, 1e6}, {5, 10});
  std::string text = "12\n";
  for (int k = 0; k < 12; ++k) {
    const double ab2 = std::pow(10.0, 0.2 * k) * 2;
    text += FormatFixed(ab2, 0, 6) + " " + FormatFixed(ApparentResistivity(truth, ab2), 0, 6) + " 0\n";
  }
  PasteAndLoad(text);
  ASSERT_EQ(Status(), "");
  OpenPage();
  SetParameterCell(2, 1, "5000");
  PressAndWait(Page().FitButton);
  ASSERT_TRUE(Page().Result() != nullptr);
  ASSERT_TRUE(Page().Result()->layers[2].resistivityAtBound);
  const QTableWidgetItem* basement = Page().ResultsTable->item(2, 1);
  EXPECT_TRUE(basement->text().endsWith(" *")) << basement->text().toStdString();
  EXPECT_FALSE(basement->toolTip().isEmpty());
  EXPECT_FALSE(Page().ResultsTable->item(0, 1)->text().endsWith(" *"));
}

TEST_F(InterpretationTab, RefusalsShowTheirMessageChangeNothingAndTheNextSuccessClearsIt) {
  const struct {
    const char* name;
    const char* data;  // pasted and loaded first, if any
    int row, column;
    const char* cell;
    std::string message;
  } cases[] = {
      {"resistivity not a number", nullptr, 1, 1, "ten", kParameterResistivityMessage},
      {"thickness not positive", nullptr, 0, 3, "0", kParameterThicknessMessage},
      {"no data", "0\n", 0, 1, "50", " " + FitRefusalMessage(FitRefusal::NoData)},
      {"fewer points than free parameters", "3\n1 10 0\n10 20 0\n100 30 0\n", 0, 1, "50",
       " " + FitRefusalMessage(FitRefusal::TooFewPoints)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.data != nullptr) PasteAndLoad(c.data);
    OpenPage();
    Press(Page().FromLayerTableButton);
    SetParameterCell(c.row, c.column, c.cell);
    const WindowState before = StateOf(form);
    const QString rmsBefore = Page().RmsLabel->text();
    PressAndWait(Page().FitButton);
    EXPECT_EQ(Status(), c.message);
    EXPECT_TRUE(SameExceptStatus(before, StateOf(form)));
    EXPECT_FALSE(Page().Result() != nullptr);
    EXPECT_EQ(Page().RmsLabel->text(), rmsBefore);
    if (c.data != nullptr) ShowExample(), Load();
  }
  OpenPage();
  Press(Page().FromLayerTableButton);
  PressAndWait(Page().FitButton);
  EXPECT_EQ(Status(), "");
  EXPECT_TRUE(Page().Result() != nullptr);
}

TEST_F(InterpretationTab, CancelEndsTheScanWithNothingChangedAndButtonsWaitForTheJob) {
  OpenPage();
  const WindowState before = StateOf(form);
  Press(Page().SuggestLayersButton);
  ASSERT_TRUE(Page().JobRunning());
  for (QPushButton* button : {Page().FitButton, Page().AutoFitButton, Page().SuggestLayersButton,
                              Page().FromLayerTableButton, Page().EquivalenceButton, Page().ApplyButton})
    EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
  EXPECT_TRUE(Page().CancelButton->isEnabled());
  Press(Page().CancelButton);
  WaitForJob();
  EXPECT_TRUE(SameExceptStatus(before, StateOf(form)));
  EXPECT_EQ(Status(), before.status);
  EXPECT_FALSE(Page().Result() != nullptr);
  EXPECT_EQ(Page().ScanPlot->PointCount(1) + Page().ScanPlot->PointCount(2), 2);  // no bars
  EXPECT_TRUE(Page().SuggestLayersButton->isEnabled());
  EXPECT_FALSE(Page().CancelButton->isEnabled());
}

TEST_F(InterpretationTab, SuggestLayersDrawsABarPerCountMarksTheSuggestedOneAndMakesItTheResult) {
  OpenPage();
  PressAndWait(Page().SuggestLayersButton);
  ASSERT_TRUE(Page().Result() != nullptr);
  const int suggested = Page().Result()->model.LayerCount();
  // The example carries no errors: BIC chose the count.
  EXPECT_EQ(Page().SuggestionLabel->text(), QString("suggested: %1 layers\nby BIC, no data error").arg(suggested));
  EXPECT_EQ(Page().ScanPlot->PointCount(1) - 1, 5);  // six counts, 2 ... 7
  ASSERT_EQ(Page().ScanPlot->PointCount(2) - 1, 1);
  EXPECT_EQ(std::lround(static_cast<double>(Page().ScanPlot->LayerPoints(2)[1].X)), suggested);

  PressAndWait(Page().EquivalenceButton);
  // Every free parameter gets a range around its best value.
  for (int row = 0; row < suggested; ++row) {
    SCOPED_TRACE(row);
    EXPECT_FALSE(Page().ResultsTable->item(row, 3)->text().isEmpty());
    if (row + 1 < suggested) {
      EXPECT_FALSE(Page().ResultsTable->item(row, 6)->text().isEmpty());
    }
  }
}

// Results belong to the data set they were computed from.
class InterpretationOfTwoSoundings : public InterpretationTab {
 protected:
  // Another sounding: a low-resistivity one of ten points.
  static constexpr const char* kOtherSounding =
      "10\n1 8 0\n2 7.5 0\n3 6 0\n5 4 0\n8 3 0\n13 2.8 0\n20 3.5 0\n30 5 0\n50 8 0\n80 12 0\n";

  void ExpectNoResult() {
    EXPECT_FALSE(Page().Result() != nullptr);
    EXPECT_TRUE(Page().Ranges().empty());
    EXPECT_EQ(Page().RmsLabel->text(), "");
    EXPECT_EQ(Page().SuggestionLabel->text(), "");
    EXPECT_EQ(Page().ResultsTable->rowCount(), 0);
    for (int layer = 0; layer < 8; ++layer) {
      EXPECT_EQ(Page().ProfilePlot->PointCount(layer), 1) << "profile layer " << layer;
      EXPECT_EQ(Page().ScanPlot->PointCount(layer), 1) << "bar layer " << layer;
    }
    EXPECT_FALSE(Page().EquivalenceButton->isEnabled());
    EXPECT_FALSE(Page().ApplyButton->isEnabled());
  }
};

TEST_F(InterpretationOfTwoSoundings, ALoadClearsEveryResultOfTheDataSetBefore) {
  OpenPage();
  PressAndWait(Page().SuggestLayersButton);
  PressAndWait(Page().EquivalenceButton);
  ASSERT_TRUE(Page().Result() != nullptr);
  ASSERT_FALSE(Page().Ranges().empty());
  PasteAndLoad(kOtherSounding);
  ASSERT_EQ(Status(), "");
  OpenPage();
  ExpectNoResult();
  // A Load that fails leaves the data set, and so the results, as they were.
  PressAndWait(Page().AutoFitButton);
  ASSERT_TRUE(Page().Result() != nullptr);
  PasteAndLoad("3\n1 2 0\n");
  EXPECT_EQ(Status(), DataTextMessage(DataTextError::LineCount));
  EXPECT_TRUE(Page().Result() != nullptr);
}

TEST_F(InterpretationOfTwoSoundings, ALoadCancelsAJobOnTheDataBeforeAndFreesThePageAtOnce) {
  for (QPushButton* InterpretationPage::*button :
       {&InterpretationPage::SuggestLayersButton, &InterpretationPage::AutoFitButton, &InterpretationPage::SmoothButton}) {
    ShowExample();
    Load();
    OpenPage();
    Press(Page().*button);
    ASSERT_TRUE(Page().JobRunning());
    PasteAndLoad(kOtherSounding);  // the job has not delivered: that needs the event loop
    EXPECT_EQ(Status(), kJobCancelledMessage);
    EXPECT_FALSE(Page().JobRunning());
    EXPECT_TRUE(Page().AutoFitButton->isEnabled());
    EXPECT_FALSE(Page().CancelButton->isEnabled());
    // Nothing of the cancelled job arrives later.
    QTest::qWait(50);
    QCoreApplication::processEvents();
    ExpectNoResult();
    EXPECT_FALSE(Page().Smooth() != nullptr);
  }
  // The page works on the new data set as before.
  PressAndWait(Page().AutoFitButton);
  EXPECT_EQ(Status(), "");
  ASSERT_TRUE(Page().Result() != nullptr);
  EXPECT_EQ(Page().Result()->calculated.size(), 10u);
}

TEST_F(InterpretationTab, TheRmsLineSaysWhyTheFitStoppedAndAScreenReaderHearsIt) {
  OpenPage();
  QAccessibleInterface* rms = QAccessible::queryAccessibleInterface(Page().RmsLabel);
  ASSERT_NE(rms, nullptr);
  EXPECT_EQ(rms->text(QAccessible::Name), "Misfit");  // empty: named by its purpose
  PressAndWait(Page().AutoFitButton);
  ASSERT_TRUE(Page().Result() != nullptr);
  const QString text = Page().RmsLabel->text();
  EXPECT_EQ(text, RmsLineText(*Page().Result()));
  EXPECT_TRUE(text.contains("\nstopped: ")) << text.toStdString();
  EXPECT_EQ(rms->text(QAccessible::Name), text);
  EXPECT_EQ(rms->text(QAccessible::Description), "Misfit");

  PressAndWait(Page().SuggestLayersButton);
  QAccessibleInterface* suggestion = QAccessible::queryAccessibleInterface(Page().SuggestionLabel);
  EXPECT_TRUE(suggestion->text(QAccessible::Name).startsWith("suggested: ")) << suggestion->text(QAccessible::Name).toStdString();
  EXPECT_EQ(suggestion->text(QAccessible::Description), "Suggested number of layers");
  // The data error field says what it does.
  QAccessibleInterface* error = QAccessible::queryAccessibleInterface(Page().DataErrorBox);
  EXPECT_EQ(error->text(QAccessible::Name), "Data error, percent of each measured value");
  EXPECT_TRUE(error->text(QAccessible::Description).contains("own errors"));
  EXPECT_EQ(Page().DataErrorLabel->buddy(), Page().DataErrorBox);
}

TEST(RmsLine, GivesTheStopReasonAndWarnsAtTheIterationLimit) {
  FitResult result;
  result.model = DefaultLayerModel();
  result.rmsPercent = 1.634e-13;
  result.iterations = 1;
  const struct {
    StopReason reason;
    const char* second;
  } cases[] = {
      {StopReason::ParameterChange, "stopped: parameter change below tolerance"},
      {StopReason::MisfitChange, "stopped: misfit change below tolerance"},
      {StopReason::NoImprovement, "stopped: no step lowers the misfit"},
      {StopReason::NoFreeParameters, "stopped: no free parameters"},
      {StopReason::IterationLimit, "Warning: iteration limit reached, the fit may not have converged"},
  };
  for (const auto& c : cases) {
    result.stopReason = c.reason;
    EXPECT_EQ(RmsLineText(result), QString("RMS 1.634e-13 % (accurate), 1 iteration\n") + c.second);
  }
  QWidget page;
  QLabel label(&page);
  label.setAccessibleDescription("Misfit");
  const QColor normal = label.palette().color(QPalette::WindowText);
  ShowResultLine(label, "limit", true);
  EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(192, 0, 0));
  ShowResultLine(label, "converged", false);
  EXPECT_EQ(label.palette().color(QPalette::WindowText), normal);
}

TEST(RmsLine, SaysChiSquaredAndTheStartCountsAndWarnsWhenOneStartAloneFoundTheBest) {
  FitResult result;
  result.model = DefaultLayerModel();
  result.rmsPercent = 2.5;
  result.iterations = 7;
  result.stopReason = StopReason::MisfitChange;
  const QString stopped = "\nstopped: misfit change below tolerance";
  EXPECT_EQ(RmsLineText(result), "RMS 2.500 % (accurate), 7 iterations" + stopped);
  result.forward = ForwardEngine::Filter70;
  EXPECT_EQ(RmsLineText(result), "RMS 2.500 % (70-point filter), 7 iterations" + stopped);
  result.forward = ForwardEngine::Accurate;
  result.chiSquared = 0.98765;
  EXPECT_EQ(RmsLineText(result), QString::fromUtf8("RMS 2.500 % (accurate), χ² 0.9877, 7 iterations") + stopped);
  const struct {
    int tried, reaching;
    QString second;
    bool warns;
  } cases[] = {
      {12, 5, stopped, false},
      {12, 1, "\nWarning: one start alone found this model, another look is worth taking", true},
      {1, 1, stopped, false},  // a single start says nothing about the others
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reaching);
    result.startsTried = c.tried;
    result.startsReachingBest = c.reaching;
    EXPECT_EQ(RmsLineText(result),
              QString::fromUtf8("RMS 2.500 % (accurate), χ² 0.9877, 7 iterations, %1 of %2 starts")
                      .arg(c.reaching)
                      .arg(c.tried) +
                  c.second);
    EXPECT_EQ(RmsLineWarns(result), c.warns);
  }
  // The iteration limit is the stronger warning.
  result.stopReason = StopReason::IterationLimit;
  EXPECT_TRUE(RmsLineText(result).endsWith("the fit may not have converged"));
  EXPECT_TRUE(RmsLineWarns(result));
  // A fit far worse than the data allow says so, however many starts reached it.
  result.stopReason = StopReason::MisfitChange;
  result.startsReachingBest = 5;
  result.unexplained = true;
  EXPECT_TRUE(RmsLineText(result).endsWith(
      "\nWarning: not explained: more layers, a bad point or a shifted segment?"));
  EXPECT_TRUE(RmsLineWarns(result));
}

TEST(SuggestionLine, SaysWhatChoseTheCount) {
  LayerScan scan;
  scan.suggestedLayerCount = 4;
  scan.criterion = LayerCountCriterion::ChiSquared;
  EXPECT_EQ(SuggestionText(scan, true), QString::fromUtf8("suggested: 4 layers\nby χ² within the data error"));
  scan.criterion = LayerCountCriterion::Bic;
  EXPECT_EQ(SuggestionText(scan, true), "suggested: 4 layers\nby BIC, none within the error");
  EXPECT_EQ(SuggestionText(scan, false), "suggested: 4 layers\nby BIC, no data error");
}

TEST_F(InterpretationTab, TheDataErrorFieldWeightsEveryFitAndTheRmsLineGivesChiSquared) {
  OpenPage();
  EXPECT_EQ(Page().DataErrorBox->value(), 0.0);
  EXPECT_EQ(Page().DataErrorBox->text(), "none");
  PressAndWait(Page().AutoFitButton);
  ASSERT_TRUE(Page().Result() != nullptr);
  EXPECT_FALSE(Page().Result()->chiSquared.has_value());
  EXPECT_FALSE(Page().RmsLabel->text().contains(QString::fromUtf8("χ²")));
  const double unweighted = Page().Result()->logMisfit;

  Page().DataErrorBox->setValue(5);
  PressAndWait(Page().AutoFitButton);
  ASSERT_TRUE(Page().Result() != nullptr);
  const FitResult& weighted = *Page().Result();
  ASSERT_TRUE(weighted.chiSquared.has_value());
  // sigma = 0.05 on every point: the misfit is the unweighted one / 0.05².
  EXPECT_NEAR(weighted.logMisfit, unweighted / 0.0025, 1e-3 * weighted.logMisfit);
  EXPECT_NEAR(*weighted.chiSquared, weighted.logMisfit / form.SoundingData().Count(), 1e-9 * weighted.logMisfit);
  EXPECT_TRUE(Page().RmsLabel->text().contains(QString::fromUtf8(", χ² ") +
                                               QString::fromStdString(FormatReadable(*weighted.chiSquared, 4))))
      << Page().RmsLabel->text().toStdString();
  // The data in memory keep their own (no) errors.
  EXPECT_FALSE(form.SoundingData().HasErrors());

  // Suggest layers fits the same weighted data and says what chose the count.
  PressAndWait(Page().SuggestLayersButton);
  const LayerScan scan = ScanLayerCounts(WithErrorPercent(form.SoundingData(), 5));
  EXPECT_EQ(Page().SuggestionLabel->text(), SuggestionText(scan, true));
  ASSERT_TRUE(Page().Result() != nullptr);
  EXPECT_EQ(Page().Result()->model.LayerCount(), scan.suggestedLayerCount);
  EXPECT_TRUE(Page().Result()->chiSquared.has_value());
}

TEST_F(InterpretationTab, TheForwardBoxChoosesTheEngineOfTheFitsAndTheProjectKeepsIt) {
  OpenPage();
  EXPECT_EQ(Page().ForwardBox->currentIndex(), 0);
  Page().ForwardBox->setCurrentIndex(1);
  EXPECT_EQ(form.Document().Inputs().forward, ForwardEngine::Filter70);
  for (QPushButton* button : {Page().FitButton, Page().AutoFitButton, Page().SuggestLayersButton}) {
    SCOPED_TRACE(button->text().toStdString());
    PressAndWait(button);
    ASSERT_TRUE(Page().Result() != nullptr);
    EXPECT_EQ(Page().Result()->forward, ForwardEngine::Filter70);
    EXPECT_TRUE(Page().RmsLabel->text().contains("(70-point filter)")) << Page().RmsLabel->text().toStdString();
  }
  // Equivalence refits with the engine of the fit it ranges.
  PressAndWait(Page().EquivalenceButton);
  EXPECT_EQ(form.Document().Fit()->request.forward, ForwardEngine::Filter70);

  const auto reread = ParseProjectFile(ProjectFileText(form.Document().ToProject()));
  ASSERT_TRUE(std::holds_alternative<Project>(reread));
  EXPECT_EQ(std::get<Project>(reread).Selected().inputs.forward, ForwardEngine::Filter70);
  EXPECT_EQ(std::get<Project>(reread).Selected().fit->result.forward, ForwardEngine::Filter70);

  Page().ForwardBox->setCurrentIndex(0);
  PressAndWait(Page().FitButton);
  EXPECT_EQ(Page().Result()->forward, ForwardEngine::Accurate);
  EXPECT_TRUE(Page().RmsLabel->text().contains("(accurate)")) << Page().RmsLabel->text().toStdString();
}

TEST_F(InterpretationTab, AutomaticFitsSayTheirStartCountsAndAFitFromTheTableDoesNot) {
  OpenPage();
  PressAndWait(Page().AutoFitButton);
  ASSERT_TRUE(Page().Result() != nullptr);
  ASSERT_GT(Page().Result()->startsTried, 1);
  EXPECT_TRUE(Page().RmsLabel->text().contains(QString(", %1 of %2 starts")
                                                   .arg(Page().Result()->startsReachingBest)
                                                   .arg(Page().Result()->startsTried)))
      << Page().RmsLabel->text().toStdString();
  PressAndWait(Page().FitButton);
  ASSERT_TRUE(Page().Result() != nullptr);
  EXPECT_FALSE(Page().RmsLabel->text().contains("starts"));
}

// A range as the page writes it: '<' or '>' where it is open.
QString RangeCell(const LayerProductRange& range) {
  return QString(range.lowOpen ? "<" : "") + QString::fromStdString(FormatReadable(range.low, 4)) +
         QString::fromUtf8(" – ") + QString::fromStdString(FormatReadable(range.high, 4)) +
         QString(range.highOpen ? ">" : "");
}

TEST_F(InterpretationTab, EquivalenceShowsTheSAndTRangesOfEachLayerAndTheFitKeepsThem) {
  OpenPage();
  PressAndWait(Page().SuggestLayersButton);
  ASSERT_TRUE(Page().Result() != nullptr);
  // Before Equivalence the S and T columns give the values.
  const FittedLayer& top = Page().Result()->layers[0];
  EXPECT_EQ(Page().ResultsTable->horizontalHeaderItem(9)->text(), "S, siemens");
  EXPECT_EQ(Page().ResultsTable->horizontalHeaderItem(10)->text(), QString::fromUtf8("T, ohm.m²"));
  EXPECT_EQ(Page().ResultsTable->item(0, 9)->text().toStdString(), FormatReadable(*top.conductance, 4));
  PressAndWait(Page().EquivalenceButton);
  const std::vector<LayerProductRange> products = Page().Products();
  const int layers = Page().Result()->model.LayerCount();
  ASSERT_EQ(products.size(), 2u * static_cast<std::size_t>(layers - 1));  // every layer above the half-space
  for (const LayerProductRange& range : products) {
    SCOPED_TRACE(range.layer);
    const int column = range.product == LayerProduct::Conductance ? 9 : 10;
    const QTableWidgetItem* cell = Page().ResultsTable->item(range.layer - 1, column);
    EXPECT_EQ(cell->text(), RangeCell(range));
    EXPECT_TRUE(cell->toolTip().startsWith("best ")) << cell->toolTip().toStdString();
    EXPECT_LE(range.low, range.best);
    EXPECT_GE(range.high, range.best);
  }
  EXPECT_TRUE(Page().ResultsTable->item(layers - 1, 9)->text().isEmpty());  // the half-space has none
  // The depth of each layer's top below the surface: the interface above it,
  // with its spread over the equivalent models.
  ASSERT_EQ(Page().Depths().size(), static_cast<std::size_t>(layers - 1));
  EXPECT_EQ(Page().ResultsTable->item(0, 7)->text(), "0");
  for (const DepthRange& range : Page().Depths()) {
    SCOPED_TRACE(range.interface);
    const QTableWidgetItem* cell = Page().ResultsTable->item(range.interface, 7);
    EXPECT_EQ(cell->text(), RangeCell({range.interface, LayerProduct::Conductance, range.best, range.low, range.high,
                                       false, false}));
    EXPECT_TRUE(cell->toolTip().startsWith("best ")) << cell->toolTip().toStdString();
    EXPECT_NEAR(range.best, Page().Result()->layers[static_cast<std::size_t>(range.interface)].depth,
                1e-9 * range.best);
  }
  const std::optional<SavedFit> shown = Page().ShownFit();
  ASSERT_TRUE(shown.has_value());
  ASSERT_EQ(shown->products.size(), products.size());
  EXPECT_EQ(shown->products[0].low, products[0].low);
  EXPECT_GT(shown->rangeTolerance, 1);

  // A page restored with the fit and the data error shows them again.
  TForm1 other;
  other.Button3Click();
  InterpretationPage& page = *other.Interpretation;
  page.Restore(Page().SavedRows(), 5, 3.5, shown);
  EXPECT_EQ(page.DataErrorPercent(), 3.5);
  EXPECT_EQ(page.DataErrorBox->value(), 3.5);
  const std::optional<SavedFit> restored = page.ShownFit();
  ASSERT_TRUE(restored.has_value());
  ASSERT_EQ(restored->products.size(), products.size());
  for (std::size_t i = 0; i < products.size(); ++i) {
    EXPECT_EQ(restored->products[i].layer, products[i].layer);
    EXPECT_EQ(restored->products[i].product, products[i].product);
    EXPECT_EQ(restored->products[i].low, products[i].low);
    EXPECT_EQ(restored->products[i].high, products[i].high);
    EXPECT_EQ(restored->products[i].lowOpen, products[i].lowOpen);
    EXPECT_EQ(restored->products[i].highOpen, products[i].highOpen);
  }
  EXPECT_EQ(restored->rangeTolerance, shown->rangeTolerance);
  EXPECT_EQ(page.ResultsTable->item(0, 9)->text(), Page().ResultsTable->item(0, 9)->text());
  EXPECT_EQ(page.ResultsTable->item(0, 10)->text(), Page().ResultsTable->item(0, 10)->text());
  EXPECT_EQ(page.ResultsTable->item(1, 7)->text(), Page().ResultsTable->item(1, 7)->text());
  EXPECT_EQ(restored->depths.size(), Page().Depths().size());
}

TEST_F(InterpretationOfTwoSoundings, SmoothDrawsTheSmoothModelBesideTheFitAndALoadClearsIt) {
  OpenPage();
  PressAndWait(Page().SmoothButton);
  ASSERT_TRUE(Page().Smooth() != nullptr);
  const SmoothModel& smooth = *Page().Smooth();
  EXPECT_GE(smooth.model.LayerCount(), kFewestSmoothLayers + 1);
  EXPECT_EQ(Status(), SmoothStatusText(smooth));
  EXPECT_TRUE(Status().starts_with(" Smooth model: RMS ")) << Status();
  EXPECT_GT(Page().ProfilePlot->PointCount(kSmoothProfileLayer), 2 * 10);
  EXPECT_EQ(Page().ProfilePlot->PointCount(kFittedProfileLayer), 1);  // no fit yet
  // With its depth of investigation, shaded below.
  ASSERT_TRUE(smooth.depthOfInvestigation.has_value());
  EXPECT_FALSE(Page().ProfilePlot->LayerJoins(kDoiShadeLayer).empty());
  // Every corner drawn is one of the smooth model's, in its own colour.
  for (const auto& point : Page().ProfilePlot->LayerPoints(kSmoothProfileLayer))
    if (point.X > 0) {
      EXPECT_EQ(point.Color, kSmoothModelColor);
    }
  // A fit keeps it, on the fit's depth axis.
  PressAndWait(Page().AutoFitButton);
  ASSERT_TRUE(Page().Smooth() != nullptr);
  EXPECT_GT(Page().ProfilePlot->PointCount(kSmoothProfileLayer), 2);
  EXPECT_GT(Page().ProfilePlot->PointCount(kFittedProfileLayer), 2);
  for (const auto& point : Page().ProfilePlot->LayerPoints(kSmoothProfileLayer))
    EXPECT_LE(point.Y, Page().ProfilePlot->YMax());
  // With a data error it fits to chi^2 and says so.
  Page().DataErrorBox->setValue(5);
  PressAndWait(Page().SmoothButton);
  ASSERT_TRUE(Page().Smooth() != nullptr);
  ASSERT_TRUE(Page().Smooth()->chiSquared.has_value());
  EXPECT_NE(Status().find("χ² "), std::string::npos) << Status();

  PasteAndLoad(kOtherSounding);
  ASSERT_EQ(Status(), "");
  OpenPage();
  EXPECT_FALSE(Page().Smooth() != nullptr);
  ExpectNoResult();
}

// Points left out are no part of the smooth model nor of its depth of
// investigation: the page computes what kestrava-cli smooth --drop does.
TEST_F(InterpretationTab, SmoothAndItsDepthOfInvestigationFitOnlyThePointsInUse) {
  OpenPage();
  Page().SetPointUsed(6, false);
  Page().SetPointUsed(20, false);
  const TSoundingData used = MakeDataView(form.Document().Data(), {}).points;
  ASSERT_EQ(used.Count(), form.Document().Data().Count() - 2);
  SmoothModel expected = FitSmoothModel(used);
  AddDepthOfInvestigation(used, expected);

  PressAndWait(Page().SmoothButton);
  ASSERT_TRUE(Page().Smooth() != nullptr);
  const SmoothModel& smooth = *Page().Smooth();
  EXPECT_EQ(smooth.rmsPercent, expected.rmsPercent);
  EXPECT_EQ(smooth.model, expected.model);
  ASSERT_TRUE(smooth.depthOfInvestigation.has_value());
  EXPECT_EQ(smooth.depthOfInvestigation->depth, expected.depthOfInvestigation->depth);
  EXPECT_EQ(smooth.calculated.size(), static_cast<std::size_t>(form.Document().Data().Count()));
  EXPECT_FALSE(smooth.segmentsCorrected);
}

TEST_F(InterpretationTab, EquivalenceTakesItsToleranceFromThePage) {
  OpenPage();
  EXPECT_EQ(Page().ToleranceBox->value(), 5.0);
  EXPECT_EQ(Page().ToleranceBox->suffix(), " %");
  PressAndWait(Page().AutoFitButton);
  PressAndWait(Page().EquivalenceButton);
  const std::vector<EquivalenceRange> narrow = Page().Ranges();
  Page().ToleranceBox->setValue(50);
  PressAndWait(Page().EquivalenceButton);
  const std::vector<EquivalenceRange> wide = Page().Ranges();
  ASSERT_EQ(narrow.size(), 5u);
  ASSERT_EQ(wide.size(), narrow.size());
  bool wider = false;
  for (std::size_t i = 0; i < narrow.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LE(wide[i].low, narrow[i].low * (1 + 1e-9));
    EXPECT_GE(wide[i].high, narrow[i].high * (1 - 1e-9));
    wider = wider || wide[i].low < narrow[i].low || wide[i].high > narrow[i].high;
  }
  EXPECT_TRUE(wider);
}

TEST(InterpretationPageControls, FactorColumnsAndTheProgressBarSayWhatTheyAre) {
  TForm1 form;
  const InterpretationPage& page = *form.Interpretation;
  for (int column : {2, 5, 8}) {
    SCOPED_TRACE(column);
    const QTableWidgetItem* header = page.ResultsTable->horizontalHeaderItem(column);
    EXPECT_EQ(header->text(), "factor");
    EXPECT_TRUE(header->toolTip().contains(QString::fromUtf8("value ÷ f … value × f"))) << header->toolTip().toStdString();
  }
  for (int column : {3, 6}) EXPECT_TRUE(page.ResultsTable->horizontalHeaderItem(column)->toolTip().contains("tolerance"));
  EXPECT_EQ(page.ProgressLabel->text(), "Progress");
  EXPECT_EQ(page.ProgressLabel->buddy(), page.Progress);
  EXPECT_EQ(page.ToleranceLabel->buddy(), page.ToleranceBox);
}

// Mark texts as the panel writes them: its handler's, or its own.
std::string XMarkText(TPlotPanel& panel, long double value) {
  std::string text = FormatMarkText(value, value > 0.01L ? MarkPattern::kPlain : MarkPattern::kExponent, ".");
  bool handled = false;
  if (panel.OnXMarksWrite()) panel.OnXMarksWrite()(&panel, value, text, panel.XMarksFont(), handled);
  return text;
}
std::string YMarkText(TPlotPanel& panel, long double value) {
  std::string text = FormatMarkText(value, MarkPattern::kPlain, ".");
  bool handled = false;
  if (panel.OnYMarksWrite()) panel.OnYMarksWrite()(&panel, value, text, panel.YMarksFont(), handled);
  return text;
}

TEST(InterpretationPlots, ShadesTheProfileBelowTheDepthOfInvestigationOnly) {
  QWidget page;
  page.resize(744, 362);
  TPlotPanel* profile = CreateProfilePlot(&page, QRect(366, 4, 186, 196));
  const TLayerModel smooth = [] {
    TLayerModel model(3);
    const double rho[] = {20, 400, 20}, h[] = {3, 40};
    for (int i = 1; i <= 3; ++i) model.SetResistivity(i, rho[i - 1]);
    for (int i = 1; i <= 2; ++i) model.SetThickness(i, h[i - 1]);
    return model;
  }();
  const double bottom = ProfileBottom({&smooth});
  // Depths between grid lines (a fifth of the axis apart), a column midway
  // between the grid lines of 40 and 50 ohm.m, away from the model's lines.
  const double doi = 0.5 * bottom;
  auto shadeAt = [&](double depth) {
    const PointMapping map = profile->Mapping();
    const int column = (map.ColumnOfValue(40) + map.ColumnOfValue(50)) / 2;
    return plot_test::PixelAt(profile->PlotBMP().Image(), column, map.Row(depth));
  };
  ShowProfiles(*profile, nullptr, nullptr, &smooth, doi);
  for (const double share : {0.55, 0.7, 0.9}) EXPECT_EQ(shadeAt(share * bottom), kDoiShadeColor) << share;
  for (const double share : {0.1, 0.3, 0.45}) EXPECT_EQ(shadeAt(share * bottom), 0xFFFFFFu) << share;
  // Without a depth, or one below the axis, nothing is shaded.
  for (const std::optional<double> none : {std::optional<double>(), std::optional<double>(2 * bottom)}) {
    ShowProfiles(*profile, nullptr, nullptr, &smooth, none);
    EXPECT_EQ(shadeAt(0.9 * bottom), 0xFFFFFFu);
    EXPECT_TRUE(profile->LayerJoins(kDoiShadeLayer).empty());
  }
  // The poorly resolved top is shaded on its own, above its bottom only.
  ShowProfiles(*profile, nullptr, nullptr, &smooth, doi, 0.2 * bottom);
  for (const double share : {0.1, 0.15, 0.55, 0.9}) EXPECT_EQ(shadeAt(share * bottom), kDoiShadeColor) << share;
  for (const double share : {0.25, 0.3, 0.45}) EXPECT_EQ(shadeAt(share * bottom), 0xFFFFFFu) << share;
}

TEST(InterpretationPlots, MarksStayWholeInsideTheirPanels) {
  QWidget page;
  page.resize(744, 362);
  TPlotPanel* profile = CreateProfilePlot(&page, QRect(366, 4, 186, 196));
  TPlotPanel* bars = CreateScanPlot(&page, QRect(556, 4, 186, 196));
  TLayerModel model(3);
  const double rho[] = {20, 400, 20000}, h[] = {3, 40};
  for (int i = 1; i <= 3; ++i) model.SetResistivity(i, rho[i - 1]);
  for (int i = 1; i <= 2; ++i) model.SetThickness(i, h[i - 1]);
  ShowProfiles(*profile, nullptr, &model);
  ASSERT_EQ(profile->XMin(), 10.0L);
  ASSERT_EQ(profile->XMax(), 100000.0L);
  std::vector<std::string> texts;
  for (long double decade = 10; decade <= 100000; decade *= 10) {
    texts.push_back(XMarkText(*profile, decade));
    const QRect box = plot_test::XMarkBox(*profile, decade, texts.back());
    EXPECT_TRUE(QRect(0, 0, profile->Width(), profile->Height()).contains(box)) << texts.back();
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"10", "100", "1000", "1E4", "1E5"}));

  LayerScan scan;
  const double rms[] = {40.6, 9.7, 1.634e-13, 1.2e-13};
  for (int count = 2; count <= 5; ++count) {
    LayerCountFit fit;
    fit.layerCount = count;
    fit.rmsPercent = rms[count - 2];
    scan.fits.push_back(fit);
  }
  scan.suggestedLayerCount = 4;
  ShowScan(*bars, scan);
  texts.clear();
  for (long double value = bars->YMin(); value <= bars->YMax(); value += bars->YInterval()) {
    texts.push_back(YMarkText(*bars, value));
    const QRect box = plot_test::YMarkBox(*bars, value, texts.back());
    EXPECT_TRUE(QRect(0, 0, bars->Width(), bars->Height()).contains(box)) << texts.back();
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"1e-13", "1e-10", "1e-7", "1e-4", "0.1", "100"}));
}

TEST_F(InterpretationTab, ClosingTheWindowDuringAJobEndsIt) {
  OpenPage();
  Press(Page().SuggestLayersButton);
  ASSERT_TRUE(Page().JobRunning());
  form.close();
  EXPECT_FALSE(Page().JobRunning());
  QCoreApplication::processEvents();  // a late delivery would fail here
  EXPECT_FALSE(Page().Result() != nullptr);
}

TEST(InterpretationPageLifetime, AWindowDestroyedDuringAJobWaitsForItsWorker) {
  auto form = std::make_unique<TForm1>();
  form->Button3->click();
  form->PageControl1->setCurrentWidget(form->TabSheet3);
  form->Interpretation->SuggestLayersButton->click();
  ASSERT_TRUE(form->Interpretation->JobRunning());
  form.reset();
  QCoreApplication::processEvents();
}

TEST(InterpretationPageControls, EveryControlHasAnAccessibleName) {
  TForm1 form;
  for (QWidget* control : form.TabSheet3->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    SCOPED_TRACE(control->objectName().toStdString());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(accessible, nullptr);
    EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty());
  }
}

TEST(InterpretationPageControls, TheLegendsAndResultHeadersShowTheirWholeTexts) {
  TForm1 form;
  InterpretationPage& page = *form.Interpretation;
  for (const QLabel* legend : {page.StartLegend, page.FittedLegend, page.SmoothLegend}) {
    SCOPED_TRACE(legend->text().toStdString());
    EXPECT_LE(legend->fontMetrics().horizontalAdvance(legend->text()), legend->width());
  }
  for (const QWidget* box : std::initializer_list<const QWidget*>{page.RobustBox, page.ShiftSegmentsBox,
                                                                  page.ForwardLabel, page.ForwardBox}) {
    SCOPED_TRACE(box->objectName().toStdString());
    EXPECT_LE(box->sizeHint().width(), box->width());
    EXPECT_LE(box->sizeHint().height(), box->height());
  }
  // The largest model's rows show whole above the fits' options.
  form.show();
  form.PageControl1->setCurrentWidget(form.TabSheet3);
  page.ParameterTable->setRowCount(kMaxLayers);
  QApplication::processEvents();
  EXPECT_LE(page.ParameterTable->rowViewportPosition(kMaxLayers - 1) + page.ParameterTable->rowHeight(kMaxLayers - 1),
            page.ParameterTable->viewport()->height());
  const QFontMetrics header = page.ResultsTable->horizontalHeader()->fontMetrics();
  for (int column = 0; column < page.ResultsTable->columnCount(); ++column) {
    const QString text = page.ResultsTable->horizontalHeaderItem(column)->text();
    SCOPED_TRACE(text.toStdString());
    EXPECT_LE(header.horizontalAdvance(text) + 4, page.ResultsTable->columnWidth(column));
  }
}

TEST(InterpretationPageControls, TheLongestRmsAndSuggestionLinesKeepToTheirTwoLines) {
  TForm1 form;
  const QLabel& suggestion = *form.Interpretation->SuggestionLabel;
  LayerScan scan;
  scan.suggestedLayerCount = 7;
  for (LayerCountCriterion criterion : {LayerCountCriterion::ChiSquared, LayerCountCriterion::Bic})
    for (bool errors : {true, false}) {
      scan.criterion = criterion;
      const QString text = SuggestionText(scan, errors);
      SCOPED_TRACE(text.toStdString());
      const QRect box =
          suggestion.fontMetrics().boundingRect(QRect(0, 0, suggestion.width(), 1000), Qt::TextWordWrap, text);
      EXPECT_LE(box.height(), suggestion.height());
      EXPECT_LE(box.width(), suggestion.width());
    }
  const QLabel& rms = *form.Interpretation->RmsLabel;
  FitResult result;
  result.model = TLayerModel(7);
  result.rmsPercent = 12.3456;
  result.chiSquared = 0.0012345;
  result.iterations = 150;
  result.startsTried = 99;
  result.startsReachingBest = 1;
  for (StopReason reason : {StopReason::ParameterChange, StopReason::MisfitChange, StopReason::NoImprovement,
                            StopReason::IterationLimit})
    for (bool unexplained : {false, true})
      for (ForwardEngine forward : {ForwardEngine::Accurate, ForwardEngine::Filter70})
    for (int reaching : {1, 98}) {
      result.stopReason = reason;
      result.unexplained = unexplained;
      result.forward = forward;
      result.startsReachingBest = reaching;
      const QString text = RmsLineText(result);
      SCOPED_TRACE(text.toStdString());
      const QRect box = rms.fontMetrics().boundingRect(QRect(0, 0, rms.width(), 1000), Qt::TextWordWrap, text);
      EXPECT_LE(box.height(), rms.height());
      EXPECT_LE(box.width(), rms.width());
    }
}

TEST(InterpretationPageControls, TabTakesTheCommandsInTheirColumnsOrder) {
  TForm1 form;
  form.show();
  form.PageControl1->setCurrentWidget(form.TabSheet3);
  const InterpretationPage& page = *form.Interpretation;
  std::vector<QWidget*> order;
  for (QWidget* w = page.FromLayerTableButton; order.size() < 10; w = w->nextInFocusChain())
    if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && page.Page->isAncestorOf(w)) order.push_back(w);
  const std::vector<QWidget*> expected = {page.FromLayerTableButton, page.DataErrorBox,     page.FitButton,
                                          page.AutoFitButton,        page.SuggestLayersButton, page.SmoothButton,
                                          page.EquivalenceButton,    page.ToleranceBox,     page.ApplyButton,
                                          page.CancelButton};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(order[i] == expected[i] || expected[i]->isAncestorOf(order[i])) << order[i]->objectName().toStdString();
  }
}

TEST(InterpretationPageControls, StayInsideThePageWithoutOverlapping) {
  TForm1 form;
  const QList<QWidget*> controls = form.TabSheet3->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  for (QWidget* a : controls) {
    SCOPED_TRACE(a->objectName().toStdString());
    EXPECT_TRUE(form.TabSheet3->rect().contains(a->geometry()));
    for (QWidget* b : controls)
      if (a != b) {
        EXPECT_FALSE(a->geometry().intersects(b->geometry())) << b->objectName().toStdString();
      }
  }
}

}  // namespace
}  // namespace kestrava
