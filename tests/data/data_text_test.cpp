#include "data/data_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "allocation_probe.h"
#include "data/example_data.h"

namespace kestrava {

namespace {

using Lines = std::vector<std::string>;

struct ParseCase {
  const char* name;
  Lines lines;
  DataTextError error;
  std::vector<double> ab2 = {};  // the points read when error is None
  std::vector<double> measured = {};
};

const char* const kGood = "      5.0     49.24      0.00 ";

const ParseCase kParseCases[] = {
    {"empty text", {}, DataTextError::NumberOfData},
    {"empty count line", {"", kGood}, DataTextError::NumberOfData},
    {"blank after the count", {"1 ", kGood}, DataTextError::NumberOfData},
    {"count not a number", {"one", kGood}, DataTextError::NumberOfData},
    {"count minus one", {"-1"}, DataTextError::NumberOfData},
    {"count minus two", {"-2", kGood, kGood}, DataTextError::NumberOfData},
    {"blanks before the count", {"  \t1", kGood}, DataTextError::None, {5.0}, {49.24}},
    {"count zero", {"0", "anything"}, DataTextError::None},
    {"count 3 with five lines", {"3", "1 2 0", "3 4 0", "5 6 0", "x", "y"}, DataTextError::None, {1, 3, 5}, {2, 4, 6}},
    {"count 5 with three lines", {"5", "1 2 0", "3 4 0", "5 6 0"}, DataTextError::LineCount},
    {"blank data line", {"2", "", "1 2 0"}, DataTextError::Lines},
    {"two fields", {"1", "5.0 49.24"}, DataTextError::Lines},
    {"third field any text", {"1", "5 49.24 x"}, DataTextError::None, {5}, {49.24}},
    {"fourth field", {"1", "5 49.24 0 extra"}, DataTextError::None, {5}, {49.24}},
    {"commas", {"1", "5.0,49.24,0.00"}, DataTextError::None, {5}, {49.24}},
    {"tabs", {"1", "5.0\t49.24\t0.00"}, DataTextError::None, {5}, {49.24}},
    {"semicolons", {"1", "5.0;49.24;0.00"}, DataTextError::Lines},
    {"decimal commas", {"1", "5,5 49,2 0,0"}, DataTextError::None, {5}, {5}},
    {"word for AB/2", {"1", "five 49.24 0"}, DataTextError::AB2},
    {"letter in rho_app", {"1", "5 49.2x4 0"}, DataTextError::RhoApp},
    {"zero and negative values", {"2", "0 -5 0", "-1e2 0 0"}, DataTextError::None, {0, -100}, {-5, 0}},
    {"early bad line wins over missing ones", {"5", "1 2 0", "1 2"}, DataTextError::Lines},
    {"early bad field wins over a later bad line", {"2", "1 x 0", ""}, DataTextError::RhoApp},
    {"AB/2 checked before rho_app", {"1", "x y 0"}, DataTextError::AB2},
};

TEST(ParseDataText, ReportsTheFirstFailingCheckOrReadsEveryAnnouncedPoint) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(c.name);
    const DataTextParse parsed = ParseDataText(c.lines);
    ASSERT_EQ(parsed.error, c.error);
    ASSERT_EQ(parsed.data.Count(), static_cast<int>(c.ab2.size()));
    for (int i = 1; i <= parsed.data.Count(); ++i) {
      EXPECT_EQ(parsed.data.AB2(i), c.ab2[static_cast<std::size_t>(i - 1)]);
      EXPECT_EQ(parsed.data.Measured(i), c.measured[static_cast<std::size_t>(i - 1)]);
      EXPECT_EQ(parsed.data.Calculated(i), 0.0);
    }
  }
}

TEST(ParseDataText, GivesEachErrorItsStatusMessage) {
  EXPECT_STREQ(DataTextMessage(DataTextError::None), "");
  EXPECT_STREQ(DataTextMessage(DataTextError::NumberOfData), " Error reading number of data");
  EXPECT_STREQ(DataTextMessage(DataTextError::LineCount), " Number of lines different from number of data");
  EXPECT_STREQ(DataTextMessage(DataTextError::Lines), " Error reading lines");
  EXPECT_STREQ(DataTextMessage(DataTextError::AB2), " Error reading AB/2 data");
  EXPECT_STREQ(DataTextMessage(DataTextError::RhoApp), " Error reading rho_app");
}

TEST(ParseDataText, DoesNotReserveForAHugeCountBeyondTheText) {
  const Lines lines = {"2000000000", kGood, kGood, kGood};
  ResetLargestAllocation();
  const DataTextParse parsed = ParseDataText(lines);
  EXPECT_EQ(parsed.error, DataTextError::LineCount);
  EXPECT_LT(LargestAllocation(), 4096u);
}

TEST(ParseDataText, ReadsBackWhatFormatDataTextWrites) {
  TSoundingData data = ExampleSoundingData();
  for (int i = 1; i <= data.Count(); ++i) data.SetCalculated(i, 1000.0 / i);
  const Lines text = FormatDataText(data);
  ASSERT_EQ(text.size(), 27u);
  EXPECT_EQ(text[0], "26");
  EXPECT_EQ(ParseDataText(text).data, ExampleSoundingData());
  EXPECT_EQ(ParseDataText(ExampleShownText()).data, ExampleSoundingData());
}

}  // namespace

}  // namespace kestrava
