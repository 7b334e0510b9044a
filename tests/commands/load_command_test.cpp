#include "commands/load_command.h"
#include "commands/plot_layers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/example_commands.h"
#include "data/data_text.h"
#include "data/example_data.h"
#include "fake_window.h"

namespace kestrava {

namespace {

// The window as the program starts, with one calculated point on layer 2 so
// that emptying it shows.
class LoadCommand : public ::testing::Test {
 protected:
  LoadCommand() {
    InstallExample(data, window);
    PlotExample(window);
    window.AddXY(5.0L, 48.82L, kCalculatedColor, kCalculatedLayer);
    window.journal.clear();
  }

  void Load(std::vector<std::string> text) {
    window.state.memo = std::move(text);
    RunLoad(window, window, window, data);
  }

  FakeWindow window;
  TSoundingData data;
};

struct FailureCase {
  std::vector<std::string> text;
  const char* message;
};

const FailureCase kFailures[] = {
    {{}, DataTextMessage(DataTextError::NumberOfData)},
    {{"26 ", "1 2 0"}, DataTextMessage(DataTextError::NumberOfData)},
    {{"5", "1 2 0", "3 4 0", "5 6 0"}, DataTextMessage(DataTextError::LineCount)},
    {{"2", "1 2 0", ""}, DataTextMessage(DataTextError::Lines)},
    {{"1", "5.0;49.24;0.00"}, DataTextMessage(DataTextError::Lines)},
    {{"1", "five 49.24 0"}, DataTextMessage(DataTextError::AB2)},
    {{"1", "5 4x 0"}, DataTextMessage(DataTextError::RhoApp)},
};

TEST_F(LoadCommand, WritesTheMessageOfTheFirstFailureAndChangesNothingElse) {
  for (const FailureCase& c : kFailures) {
    SCOPED_TRACE(c.message);
    window.state.memo = c.text;
    FakeWindowState expected = window.state;
    expected.status = c.message;
    const TSoundingData before = data;
    window.journal.clear();
    RunLoad(window, window, window, data);
    EXPECT_EQ(window.state, expected);
    EXPECT_EQ(data, before);
    EXPECT_EQ(window.journal, std::vector<std::string>{"SetStatusText" + std::string(c.message)});
  }
}

struct SuccessCase {
  const char* name;
  std::vector<std::string> text;
  std::vector<PlottedPoint> red;
  const char* status = "";
};

const SuccessCase kSuccesses[] = {
    {"count 0", {"0"}, {}},
    // Read as the count says, but not without a word.
    {"count 3 with five lines", {"3", "1 10 0", "2 20 0", "3 30 0", "4 40 0", "", "junk", " "},
     {{1, 10, kMeasuredColor}, {2, 20, kMeasuredColor}, {3, 30, kMeasuredColor}},
     " 2 lines after the 3 data not read"},
    {"count 1 with two lines", {"1", "1 10 0", "2 20 0"}, {{1, 10, kMeasuredColor}}, " 1 line after the 1 data not read"},
    {"blank lines after the data", {"1", "1 10 0", "", "\t"}, {{1, 10, kMeasuredColor}}},
    {"commas and tabs", {"2", "1.5,10,0", "\t2.5\t20\tx\t"}, {{1.5, 10, kMeasuredColor}, {2.5, 20, kMeasuredColor}}},
    {"decimal commas split the numbers", {"1", "5,5 49,2 0,0"}, {{5, 5, kMeasuredColor}}},
};

TEST_F(LoadCommand, ReplacesTheDataSetAndRedrawsTheMeasuredPointsOnly) {
  for (const SuccessCase& c : kSuccesses) {
    SCOPED_TRACE(c.name);
    window.AddXY(5.0L, 48.82L, kCalculatedColor, kCalculatedLayer);
    window.state.status = DataTextMessage(DataTextError::Lines);
    window.journal.clear();
    Load(c.text);

    EXPECT_EQ(window.state.status, c.status);
    EXPECT_EQ(window.state.memo, c.text);  // the text is left as typed
    EXPECT_EQ(window.Layer(kMeasuredLayer), c.red);
    EXPECT_TRUE(window.Layer(kCalculatedLayer).empty());
    ASSERT_EQ(data.Count(), static_cast<int>(c.red.size()));
    for (int i = 1; i <= data.Count(); ++i) {
      EXPECT_EQ(data.AB2(i), c.red[static_cast<std::size_t>(i - 1)].x);
      EXPECT_EQ(data.Measured(i), c.red[static_cast<std::size_t>(i - 1)].y);
      EXPECT_EQ(data.Calculated(i), 0.0);
    }
    std::vector<std::string> calls = {"SetStatusText" + std::string(c.status), "ClearData 1", "ClearData 2"};
    calls.insert(calls.end(), c.red.size(), "AddXY 1");
    EXPECT_EQ(window.journal, calls);
  }
}

TEST_F(LoadCommand, FailingAfterAGoodLoadKeepsTheLoadedDataAndItsPoints) {
  Load({"2", "1 10 0", "2 20 0"});
  const TSoundingData loaded = data;
  const auto red = window.Layer(kMeasuredLayer);
  Load({"2", "1 10 0"});
  EXPECT_EQ(window.state.status, DataTextMessage(DataTextError::LineCount));
  EXPECT_EQ(data, loaded);
  EXPECT_EQ(window.Layer(kMeasuredLayer), red);
}

TEST_F(LoadCommand, AcceptsZeroAndNegativeSpacingsForTheCalculationToJudge) {
  Load({"2", "0 10 0", "-3 -20 0"});
  EXPECT_EQ(window.state.status, "");
  ASSERT_EQ(data.Count(), 2);
  EXPECT_EQ(data.AB2(1), 0.0);
  EXPECT_EQ(data.Measured(2), -20.0);
}

// A segmented and a Wenner sounding, opened from a file, put their data text
// into the text area; loading that text unchanged keeps each point's
// electrodes, while other spacings are ideal points and the status says so.
TEST_F(LoadCommand, KeepsTheElectrodesOfTheSamePointsAndSaysWhenItCannot) {
  TSoundingData segmented({0, 2, 4, 4, 8}, {0, 40, 35, 36.5, 30});
  segmented.SetMN2({0, 0.5, 0.5, 1, 1});
  TSoundingData wenner({0, 3, 6}, {0, 49, 48});
  wenner.SetMN2({0, 1, 2});
  wenner.SetArray(ElectrodeArray::Wenner);
  for (const TSoundingData& opened : {segmented, wenner}) {
    data = opened;
    Load(FormatDataText(opened));
    EXPECT_EQ(window.state.status, "");
    EXPECT_EQ(data, opened);

    std::vector<std::string> moved = FormatDataText(opened);
    moved[1] = "2.5 40 0";
    data = opened;
    Load(moved);
    EXPECT_EQ(window.state.status, " Read as ideal Schlumberger points: the AB/2 are not those of the data in memory");
    EXPECT_FALSE(data.HasMN2());
    EXPECT_EQ(data.Array(), ElectrodeArray::Schlumberger);
    EXPECT_EQ(data.AB2(1), 2.5);
  }
}

}  // namespace

}  // namespace kestrava
