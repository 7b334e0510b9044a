// Calculate through the real window: what it reads from the layer table and
// Label4, what it writes to Memo1, the table and the plot, its two messages,
// and a floating-point fault reported through the one error handler.

#include "commands/calculate_command.h"
#include "data/data_text.h"
#include "data/example_data.h"
#include "error_capture.h"
#include "example_calculated_text.h"
#include "plot_test_support.h"
#include "window_driver.h"

#include <QApplication>
#include <functional>
#include <gtest/gtest.h>

namespace kestrava {

namespace {

using kestrava::test::StateOf;
using kestrava::test::StoredPoint;
using kestrava::test::WindowState;

constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kBlue = 0xFF0000;


using CalculateButton = kestrava::test::AgreedWindow;

TEST_F(CalculateButton, AtStartTheWindowHoldsTheExampleWithZeroCalculatedValuesAndOnlyRedPoints) {
  const std::vector<std::string> lines = MemoLines();
  ASSERT_EQ(lines.size(), 27u);
  EXPECT_EQ(lines[0], "26");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].size(), 30u) << lines[i];  // three fields of nine, two blanks between, one after
    EXPECT_TRUE(lines[i].ends_with("      0.00 ")) << lines[i];
  }
  const WindowState state = StateOf(form);
  ASSERT_EQ(state.measured.size(), 26u);
  for (int i = 1; i <= kExampleCount; ++i)
    EXPECT_EQ(state.measured[static_cast<std::size_t>(i - 1)], StoredPoint(ExampleAB2(i), ExampleResistivity(i), kRed));
  EXPECT_TRUE(state.calculated.empty());
  EXPECT_EQ(Status(), "");
}

TEST_F(CalculateButton, WithTheDefaultModelWritesTheCalculatedColumnAndPlotsOneBlueDotPerPoint) {
  form.StatusPort().SetStatusText(DataTextMessage(DataTextError::Lines));
  const WindowState before = StateOf(form);
  Calculate();

  EXPECT_EQ(MemoLines(), kExampleCalculated);
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(form.StringGrid1->Cells(2, 3), "99999");
  EXPECT_EQ(form.LayerModel(), DefaultLayerModel());
  const WindowState after = StateOf(form);
  EXPECT_EQ(after.measured, before.measured);
  ASSERT_EQ(after.calculated.size(), 26u);
  const kestrava::TPlotPanel& panel = form.PlotPanel();
  const QImage picture = panel.PlotBMP().Image();
  const kestrava::PointMapping map = panel.Mapping();
  for (int j = 1; j <= kExampleCount; ++j) {
    SCOPED_TRACE(j);
    const double calculated = form.SoundingData().Calculated(j);
    EXPECT_EQ(after.calculated[static_cast<std::size_t>(j - 1)], StoredPoint(ExampleAB2(j), calculated, kBlue));
    // The blue dot's centre, the row above the point's own.
    const auto& [x, y, colour] = after.calculated[static_cast<std::size_t>(j - 1)];
    EXPECT_EQ(plot_test::PixelAt(picture, map.Column(x), map.Row(y) - 1), kBlue);
  }
}

TEST_F(CalculateButton, PressedTwiceGivesTheSameTextAndStillOneBlueDotPerPoint) {
  Calculate();
  const WindowState once = StateOf(form);
  Calculate();
  const WindowState twice = StateOf(form);
  EXPECT_EQ(twice.memoText, once.memoText);
  EXPECT_EQ(twice.calculated.size(), 26u);
  EXPECT_EQ(twice.calculated, once.calculated);
}

TEST_F(CalculateButton, TakesTheLayerCountFromTheTrackBarsLabelAndMakesTheDeepestThickness99999) {
  form.TrackBar1->setValue(4);
  ASSERT_EQ(form.Label4->Caption(), "4");
  form.StringGrid1->SetCells(1, 4, "200");
  form.StringGrid1->SetCells(2, 4, "12.5");  // typed by the user, replaced on success
  Calculate();
  EXPECT_EQ(Status(), "");
  const TLayerModel& model = form.LayerModel();
  ASSERT_EQ(model.LayerCount(), 4);
  const double resistivity[] = {50, 10, 80, 200};
  const double thickness[] = {9, 45, 99999, 99999};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(model.Resistivity(i), resistivity[i - 1]) << "layer " << i;
    EXPECT_EQ(model.Thickness(i), thickness[i - 1]) << "layer " << i;
  }
  EXPECT_EQ(form.StringGrid1->Cells(2, 3), "99999");
  EXPECT_EQ(form.StringGrid1->Cells(2, 4), "99999");
}

struct BadTable {
  const char* name;
  std::function<void(kestrava::TForm1&)> edit;
  const char* message;
};

// The window's part of a refused cell: the cells it hands over, the panel the
// message goes to, and a table, text and plot left alone. Which texts are
// refused, and in what order the cells are read, is the command's and tested
// there. Each case starts from a window that has calculated once, so the
// earlier calculated text and blue points are there to be kept.
TEST_F(CalculateButton, ABadCellShowsItsMessageAndChangesNothingElse) {
  const BadTable cases[] = {
      {"a word as a resistivity", [](auto& f) { f.StringGrid1->SetCells(1, 2, "ten"); }, kResistivityCellMessage},
      {"an empty row the track bar added", [](auto& f) { f.TrackBar1->setValue(4); }, kResistivityCellMessage},
      {"a bad deepest thickness, which stays",
       [](auto& f) { f.StringGrid1->SetCells(2, 3, "deep"); }, kThicknessCellMessage},
  };
  for (const BadTable& c : cases) {
    SCOPED_TRACE(c.name);
    form.TrackBar1->setValue(3);
    const char* const cells[3][2] = {{"50", "9"}, {"10", "45"}, {"80", "99999"}};
    for (int row = 1; row <= 3; ++row)
      for (int column = 1; column <= 2; ++column) form.StringGrid1->SetCells(column, row, cells[row - 1][column - 1]);
    Calculate();
    ASSERT_EQ(Status(), "");
    c.edit(form);
    const WindowState before = StateOf(form);
    Calculate();
    EXPECT_EQ(Status(), c.message);
    EXPECT_TRUE(kestrava::test::SameExceptStatus(before, StateOf(form)));
  }
}

// No earth has a resistivity or thickness of 0 or below: such a cell is
// refused like one that is not a number, naming its layer, and the message
// says that the blue points still belong to the last good calculation,
// which stays as it was.
TEST_F(CalculateButton, AnImpossibleValueIsRefusedNamingItsLayerAndTheLastGoodCurveStays) {
  const struct {
    const char* name;
    int column, row;
    const char* cell;
    ImpossibleValue value;
  } cases[] = {
      {"a negative resistivity", 1, 1, "-5", {ImpossibleValue::Resistivity, 1}},
      {"a zero resistivity", 1, 3, "0", {ImpossibleValue::Resistivity, 3}},
      {"a zero thickness", 2, 2, "0.0", {ImpossibleValue::Thickness, 2}},
  };
  Calculate();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string kept = form.StringGrid1->Cells(c.column, c.row);
    form.StringGrid1->SetCells(c.column, c.row, c.cell);
    const WindowState before = StateOf(form);
    Calculate();
    EXPECT_EQ(Status(), ImpossibleValueMessage(c.value));
    EXPECT_NE(Status().find("the plot shows the last good calculation"), std::string::npos);
    EXPECT_TRUE(kestrava::test::SameExceptStatus(before, StateOf(form)));
    form.StringGrid1->SetCells(c.column, c.row, kept);
  }
  // The half-space's thickness is not used: any number will do.
  form.StringGrid1->SetCells(2, 3, "-1");
  Calculate();
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(form.StringGrid1->Cells(2, 3), "99999");
}

// Calculate's text loads back to the data set it was written from: spacings
// and measured values with more digits than the columns' usual decimals keep
// them, and the usual ones look as they always did.
TEST_F(CalculateButton, LoadingWhatCalculateWroteGivesBackTheSameDataSet) {
  PasteAndLoad("4\n0.25 12.345 0\n9.787 20 0\n100 30.5 0\n1234.5 40.125 0\n");
  ASSERT_EQ(Status(), "");
  const TSoundingData loaded = form.SoundingData();
  Calculate();
  const std::vector<std::string> lines = MemoLines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_TRUE(lines[1].starts_with("     0.25    12.345 ")) << lines[1];
  EXPECT_TRUE(lines[3].starts_with("    100.0     30.50 ")) << lines[3];
  Load();
  ASSERT_EQ(Status(), "");
  EXPECT_EQ(form.SoundingData(), loaded);
}

TEST_F(CalculateButton, WorksOnTheLoadedDataSetAndOverwritesTextThatWasNotLoaded) {
  PasteAndLoad("2\n10 40 0\n100 20 0\n");
  ASSERT_EQ(Status(), "");
  Paste("1\n5 5 0\n");  // typed but never loaded
  Calculate();
  EXPECT_EQ(MemoLines(), (std::vector<std::string>{"2", "     10.0     40.00     43.09 ",
                                                   "    100.0     20.00     18.03 "}));
  EXPECT_EQ(StateOf(form).calculated.size(), 2u);
}

TEST_F(CalculateButton, WithNoDataWritesTheCountLineOnlyAndLeavesLayerTwoEmpty) {
  Calculate();
  PasteAndLoad("0\n");
  Calculate();
  EXPECT_EQ(MemoLines(), std::vector<std::string>{"0"});
  EXPECT_TRUE(StateOf(form).calculated.empty());
  EXPECT_EQ(Status(), "");
}

// AB/2 = 0 divides by zero in the forward model: Calculate ends at that point,
// the fault reaches the error reporter once, and the work before it stays.
TEST_F(CalculateButton, AFloatingPointFaultIsReportedOnceAndKeepsWhatWasDoneBeforeIt) {
  PasteAndLoad("4\n5 49 0\n10 44 0\n0 40 0\n20 30 0\n");
  ASSERT_EQ(Status(), "");
  form.StringGrid1->SetCells(1, 1, "60");
  form.StringGrid1->SetCells(2, 3, "5");
  form.StatusPort().SetStatusText(DataTextMessage(DataTextError::Lines));
  {
    kestrava::test::ErrorCapture errors;
    Calculate();
    EXPECT_EQ(errors.messages, std::vector<std::string>{"Division by zero"});
  }
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(form.LayerModel().Resistivity(1), 60);
  EXPECT_EQ(form.LayerModel().Thickness(3), 99999);
  EXPECT_EQ(form.StringGrid1->Cells(2, 3), "99999");
  const std::vector<std::string> lines = MemoLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "4");
  EXPECT_TRUE(lines[1].starts_with("      5.0     49.00 ")) << lines[1];
  EXPECT_TRUE(lines[2].starts_with("     10.0     44.00 ")) << lines[2];
  const WindowState state = StateOf(form);
  ASSERT_EQ(state.calculated.size(), 2u);
  EXPECT_EQ(std::get<0>(state.calculated[1]), 1.0L);  // log10 of AB/2 10
  EXPECT_GT(form.SoundingData().Calculated(2), 0);
  EXPECT_EQ(form.SoundingData().Calculated(3), 0);
  EXPECT_EQ(state.measured.size(), 4u);

  // The window carries on.
  PasteAndLoad("1\n20 30 0\n");
  Calculate();
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(MemoLines().size(), 2u);
  EXPECT_EQ(StateOf(form).calculated.size(), 1u);
}

// Pasted tables of this size must stay workable: every point read, every
// line written back and plotted.
TEST_F(CalculateButton, LoadsAndCalculatesAHundredThousandPointTable) {
  constexpr int kPoints = 100'000;
  std::string text = std::to_string(kPoints) + "\n";
  for (int i = 0; i < kPoints; ++i) text += std::to_string(1 + i % 5000) + ".5 50 0\n";
  PasteAndLoad(text);
  ASSERT_EQ(Status(), "");
  ASSERT_EQ(form.SoundingData().Count(), kPoints);
  EXPECT_EQ(form.PlotPanel().PointCount(1), kPoints + 1);
  Calculate();
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(form.Memo1->Lines().Count(), kPoints + 1);
  EXPECT_TRUE(form.Memo1->Lines()[kPoints].starts_with("   5000.5     50.00 "));
  EXPECT_EQ(form.PlotPanel().PointCount(2), kPoints + 1);
}

}  // namespace

}  // namespace kestrava
