/*
 * Runs RunCalculate against a FakeWindow and compares what is left behind: text lines, cells,
 * status, plotted points, the model and the data set. The fixture starts from the installed and
 * plotted example; tests then edit window.state (cells, caption, status) or bring in their own
 * data through Load, which runs the real load command. RunCalculate reads the edited table into
 * model, computes from model and data, and writes back to the window. For refused cells and
 * faults, a snapshot taken just before the run is the reference.
 */
#include "commands/calculate_command.h"
#include "commands/plot_layers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "calculate_outcome.h"
#include "data/data_line.h"
#include "data/data_text.h"
#include "commands/example_commands.h"
#include "data/example_data.h"
#include "commands/load_command.h"
#include "data/number_text.h"
#include "example_calculated_text.h"
#include "fake_window.h"
#include "model/apparent_resistivity.h"
#include "model/electrode_spacing.h"
#include "model/floating_point_check.h"
#include "model/spacing_apparent_resistivity.h"

namespace kestrava {

namespace {

// The window right after start: default model in the table and in memory, the
// example as data set, text and red points.
class CalculateCommand : public ::testing::Test {
 protected:
  CalculateCommand() {
    InstallExample(data, window);
    PlotExample(window);
    // Without this, the SetLines 27 of InstallExample would be counted with Calculate's own, and
    // the check for exactly one would find two.
    window.journal.clear();
  }

  // One FakeWindow fills all five window roles, so their calls land in a single journal in the
  // order they were made.
  void Calculate() { RunCalculate(window, window, window, window, window, model, data); }

  void Load(std::vector<std::string> text) {
    window.state.memo = std::move(text);
    RunLoad(window, window, window, data);
    // A failed ASSERT leaves this helper only; the calling test carries on.
    ASSERT_EQ(window.state.status, "");
  }

  FakeWindow window;
  TLayerModel model = DefaultLayerModel();
  TSoundingData data;
};

TEST_F(CalculateCommand, WritesTheCalculatedColumnOfTheExampleAndPlotsItInBlue) {
  // A message left by an earlier command: the empty status below then shows that Calculate clears
  // it.
  window.state.status = DataTextMessage(DataTextError::Lines);
  Calculate();

  EXPECT_EQ(window.state.memo, kExampleCalculated);
  EXPECT_EQ(window.state.status, "");
  EXPECT_EQ(model, DefaultLayerModel());
  EXPECT_EQ(window.Cell(2, 3), "99999");
  ASSERT_EQ(window.Layer(kCalculatedLayer).size(), 26u);
  for (int j = 1; j <= 26; ++j) {
    EXPECT_EQ(window.Layer(kCalculatedLayer)[static_cast<std::size_t>(j - 1)],
              (PlottedPoint{data.AB2(j), data.Calculated(j), kCalculatedColor}));
    EXPECT_EQ(FormatDataText(data)[static_cast<std::size_t>(j)], kExampleCalculated[static_cast<std::size_t>(j)]);
  }
  EXPECT_EQ(window.Layer(kMeasuredLayer).size(), 26u);  // the red points stay
  // The whole text goes out in one call: the count line and 26 points make 27 lines.
  EXPECT_EQ(std::count(window.journal.begin(), window.journal.end(), "SetLines 27"), 1);
  // The blue layer is emptied before new points are added; otherwise a second run would leave 52
  // of them.
  EXPECT_EQ(std::vector<std::string>(window.journal.begin(), window.journal.begin() + 3),
            (std::vector<std::string>{"SetStatusText", "SetCell 2,3 99999", "ClearData 2"}));
}

TEST_F(CalculateCommand, GivesTheSameTextAndOneBluePointPerDataPointWhenRunTwice) {
  Calculate();
  // The journal is not part of the state, so the calls added by the second run do not disturb the
  // comparison.
  const FakeWindowState first = window.state;
  Calculate();
  EXPECT_EQ(window.state, first);
  EXPECT_EQ(window.Layer(kCalculatedLayer).size(), 26u);
}

TEST_F(CalculateCommand, WritesATextThatLoadsBackToTheSameSpacingsAndMeasuredValues) {
  Calculate();
  Load(window.state.memo);
  EXPECT_EQ(data, ExampleSoundingData());  // calculated values back to 0
  EXPECT_TRUE(window.Layer(kCalculatedLayer).empty());
}

// One edit of the layer table that must be refused. Cells are keyed {column, row}, column 1 for
// resistivity and 2 for thickness; cells not listed keep the default table's text.
struct CellFailure {
  const char* name;
  std::string caption;
  std::vector<std::pair<std::pair<int, int>, std::string>> cells;
  const char* message;
};

// The status texts, written out once here: everywhere else uses the constants.
TEST(CalculateMessages, AreTheTextsOfTheResistivityAndThicknessColumns) {
  EXPECT_STREQ(kResistivityCellMessage, " Error reading resistivity in the first column");
  EXPECT_STREQ(kThicknessCellMessage, " Error reading thickness in the second column");
}

// The whole resistivity column is read before the thicknesses: with "1O" in row 2 and "x" as the
// thickness of row 1, reading row by row would meet "x" first and give the other message. A
// caption of 5 brings in rows 4 and 5, which have no resistivity yet. The half-space thickness
// must be a number even though its value is replaced.
const CellFailure kCellFailures[] = {
    {"word for a resistivity", "3", {{{1, 1}, "fifty"}}, kResistivityCellMessage},
    {"empty resistivity", "3", {{{1, 3}, ""}}, kResistivityCellMessage},
    {"rows the track bar just added", "5", {}, kResistivityCellMessage},
    {"bad resistivity and bad thickness", "3", {{{1, 2}, "1O"}, {{2, 1}, "x"}}, kResistivityCellMessage},
    {"unit after a thickness", "3", {{{2, 1}, "9m"}}, kThicknessCellMessage},
    {"blank thickness", "3", {{{2, 2}, "  "}}, kThicknessCellMessage},
    {"word in the half-space thickness", "3", {{{2, 3}, "deep"}}, kThicknessCellMessage},
    {"decimal comma", "3", {{{2, 2}, "4,5"}}, kThicknessCellMessage},
};

TEST_F(CalculateCommand, StopsAtTheFirstBadCellWithItsMessageAndChangesNothingElse) {
  Calculate();  // a model, text and blue points that must survive
  for (const CellFailure& c : kCellFailures) {
    SCOPED_TRACE(c.name);
    // A copy for each case, so that one case's bad cells do not reach the next. The model and data
    // are shared, because a refused run leaves them as they were.
    FakeWindow window = this->window;
    window.state.layerCountCaption = c.caption;
    for (const auto& [cell, text] : c.cells) window.state.cells[cell] = text;
    // Taken after the bad cells are in place, so that they count as part of the unchanged window.
    const CalculateSnapshot before = SnapshotBeforeCalculate(window, model, data);

    RunCalculate(window, window, window, window, window, model, data);
    EXPECT_EQ(RefusedCellMismatch(before, window, model, data, c.message), std::nullopt);
  }
}

TEST_F(CalculateCommand, ReadsTheLayerCountFromTheLabelAndReplacesTheHalfSpaceThickness) {
  const char* rows[][2] = {{"100", "1"}, {"20", "2"}, {"300", "3"}, {"40", "4"}, {"500", "5"}, {"60", "6"}, {" 7e2 ", "x"}};
  for (int row = 1; row <= 7; ++row) {
    window.state.cells[{1, row}] = rows[row - 1][0];
    window.state.cells[{2, row}] = rows[row - 1][1];
  }
  // The counts must fall. Each run leaves 99999 in the thickness cell of row n, and going down
  // keeps that row out of the later, smaller tables. Starting with 1 would leave 99999 in row 1,
  // and the run with 4 layers would read that instead of 1.
  for (const int n : {7, 4, 1}) {
    SCOPED_TRACE(n);
    window.state.layerCountCaption = std::to_string(n);
    // Also overwrites the "x" of row 7, which would be refused as a thickness.
    window.state.cells[{2, n}] = "12.5";
    Calculate();
    ASSERT_EQ(model.LayerCount(), n);
    for (int i = 1; i <= n; ++i) EXPECT_EQ(model.Resistivity(i), *TextToNumber(rows[i - 1][0]));
    for (int i = 1; i < n; ++i) EXPECT_EQ(model.Thickness(i), i);
    EXPECT_EQ(model.Thickness(n), 99999.0);
    EXPECT_EQ(window.Cell(2, n), "99999");
    EXPECT_EQ(window.state.status, "");
  }
}

// A resistive cover over a conductor: the short filter's sum goes negative
// at some spacings and below the conductor's 1 ohm.m at others. Those points
// get the accurate engine's value and the status panel counts them; the
// others keep the filter's text.
TEST_F(CalculateCommand, WritesTheAccurateValueWhereTheFiltersIsImpossibleAndCountsThosePoints) {
  const char* rows[][2] = {{"1e6", "1"}, {"1", "1"}, {"1", "5"}};
  for (int row = 1; row <= 3; ++row) {
    window.state.cells[{1, row}] = rows[row - 1][0];
    window.state.cells[{2, row}] = rows[row - 1][1];
  }
  Calculate();

  int replaced = 0;
  for (int j = 1; j <= data.Count(); ++j) {
    const double filter = ApparentResistivity(model, data.AB2(j));
    // Worked out from the smallest and largest resistivity in the table, 1 and 1e6 ohm.m: a filter
    // value of -3 or 0.9 is impossible, 5 is possible.
    const bool possible = filter > 0.999 && filter < 1e6;
    replaced += possible ? 0 : 1;
    EXPECT_EQ(data.Calculated(j), possible ? filter : ApparentResistivity(model, data.AB2(j), ForwardEngine::Accurate))
        << "AB/2 " << data.AB2(j);
    EXPECT_GE(data.Calculated(j), 1.0) << "AB/2 " << data.AB2(j);
    EXPECT_EQ(window.state.memo[static_cast<std::size_t>(j)],
              FormatDataLine(data.AB2(j), data.Measured(j), data.Calculated(j)));
  }
  // At least two, so that the status line is the plural form; the texts for 1 and 0 are checked
  // directly below.
  ASSERT_GT(replaced, 1);
  EXPECT_EQ(window.state.status, " " + std::to_string(replaced) +
                                     " points computed with the accurate model: the filter's value was impossible");
  EXPECT_EQ(AccurateReplacementMessage(1), " 1 point computed with the accurate model: the filter's value was impossible");
  EXPECT_EQ(AccurateReplacementMessage(0), "");
}

TEST_F(CalculateCommand, RefusesALayerCountOutsideOneToSevenBeforeTouchingAnything) {
  // Unlike a cell, where " 7e2 " is read as 700, the caption may not carry a blank: "3 " is
  // refused.
  for (const char* caption : {"0", "8", "-1", "2147483647", "", "three", "3 "}) {
    SCOPED_TRACE(caption);
    window.state.layerCountCaption = caption;
    const FakeWindowState before = window.state;
    EXPECT_THROW(Calculate(), std::invalid_argument);
    EXPECT_EQ(window.state, before);
    // A normal run begins with SetStatusText, so an empty journal shows that the count is checked
    // before that first call.
    EXPECT_TRUE(window.journal.empty());
    EXPECT_EQ(model, DefaultLayerModel());
  }
}

// The short filter has no value for a dipole-dipole point: the accurate
// engine gives every one, and the status panel says so.
TEST_F(CalculateCommand, CalculatesAFourElectrodeSoundingWithTheAccurateEngineAndSaysSo) {
  // Entry 0 of each column is a filler, since points count from 1: the two points are AB/2 10 with
  // 40 and AB/2 15 with 30.
  TSoundingData dipoles({0, 10, 15}, {0, 40, 30});
  dipoles.SetFourElectrodeGeometry(ElectrodeArray::DipoleDipole,
                                   {ElectrodeSpacing{}, DipoleDipoleSpacing(5, 1), DipoleDipoleSpacing(5, 2)}, {0, 5, 5},
                                   {0, 1, 2});
  data = dipoles;
  Calculate();
  EXPECT_EQ(window.state.status, " Every dipole-dipole point computed with the accurate model");
  EXPECT_EQ(model, DefaultLayerModel());  // the table's model, 50,10,80/9,45
  ASSERT_EQ(window.state.memo.size(), 3u);
  for (int point = 1; point <= 2; ++point) {
    SCOPED_TRACE(point);
    // Spacing(point) carries the positions of all four electrodes, which AB/2 alone cannot
    // describe for this array.
    const double accurate = ApparentResistivity(model, dipoles.Spacing(point), ForwardEngine::Accurate);
    EXPECT_EQ(data.Calculated(point), accurate);
    EXPECT_EQ(window.state.memo[static_cast<std::size_t>(point)],
              FormatDataLine(dipoles.AB2(point), dipoles.Measured(point), accurate));
  }
  EXPECT_EQ(window.Layer(kCalculatedLayer).size(), 2u);
}

TEST_F(CalculateCommand, WritesOnlyTheCountLineForAnEmptyDataSet) {
  Load({"0"});
  // Added after Load, which empties the blue layer itself; the point is there for Calculate to
  // remove.
  window.AddXY(1.0L, 1.0L, kCalculatedColor, kCalculatedLayer);
  window.journal.clear();
  Calculate();
  EXPECT_EQ(window.state.memo, std::vector<std::string>{"0"});
  EXPECT_TRUE(window.Layer(kCalculatedLayer).empty());
  EXPECT_EQ(window.journal,
            (std::vector<std::string>{"SetStatusText", "SetCell 2,3 99999", "ClearData 2", "SetLines 1"}));
}

TEST_F(CalculateCommand, KeepsWhatWasDoneBeforeAFloatingPointFaultAndPassesTheFaultOn) {
  // A fault at the first point leaves nothing computed; one at the third leaves two finished
  // points before it.
  for (const int failing : {1, 3}) {
    SCOPED_TRACE(failing);
    std::vector<std::string> text = {"4", "10 11 0", "20 21 0", "30 31 0", "40 41 0"};
    // An AB/2 of 0 loads without complaint and only fails in the computation, as a division by
    // zero.
    text[static_cast<std::size_t>(failing)] = "0 99 0";
    Load(text);
    window.AddXY(1.0L, 1.0L, kCalculatedColor, kCalculatedLayer);
    // Edited cells show that the table had already been read into the model when the fault came.
    window.state.cells[{1, 1}] = "55";
    window.state.cells[{2, 3}] = "7";
    window.state.status = "old";
    const CalculateSnapshot before = SnapshotBeforeCalculate(window, model, data);

    try {
      Calculate();
      ADD_FAILURE() << "no fault";
    } catch (const FloatingPointError& error) {
      EXPECT_EQ(error.Fault(), FloatingPointFault::DivisionByZero);
    }
    EXPECT_EQ(model.Resistivity(1), 55.0);
    // With the fault at point 3, two points count as done.
    EXPECT_EQ(ComputedPointsMismatch(before, window, model, data, failing - 1), std::nullopt);
    ASSERT_FALSE(window.state.memo.empty());
    EXPECT_EQ(window.state.memo[0], "4");
    for (int j = 1; j < failing; ++j) EXPECT_GT(data.Calculated(j), 0.0);
    for (int j = failing; j <= 4; ++j) EXPECT_EQ(data.Calculated(j), 0.0);  // as Load left them
  }
}

}  // namespace

}  // namespace kestrava
