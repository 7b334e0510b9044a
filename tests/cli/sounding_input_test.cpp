#include "cli/sounding_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/input_line_error.h"
#include "test_names.h"

namespace kestrava {

namespace {

using kestrava::InputLineError;
using kestrava::ReadSounding;

struct ReadCase {
  const char* name;
  const char* text;
  std::vector<double> ab2;  // the points read, when message is empty
  std::vector<double> measured;
  const char* message = "";  // the failure, without the leading blank
  int line = 0;
};

const ReadCase kReadCases[] = {
    // The window's data text, read exactly as Load reads it.
    {"data text", "2\n5.0 49.24 0.00\n10.0 44.7 0\n", {5, 10}, {49.24, 44.7}},
    {"data text with CR LF and commas", "1\r\n5.0,49.24,0\r\n", {5}, {49.24}},
    {"data text after comments", "# site 4\n\n1\n5 49 0\n", {5}, {49}},
    {"data text ignores lines after the count", "1\n5 49 0\nx y\n", {5}, {49}},
    {"data text count zero", "0\n", {}, {}},
    {"empty input", "", {}, {}, "Error reading number of data", 1},
    {"only comments", "# nothing\n", {}, {}, "Error reading number of data", 2},
    {"blank after the count", "1 \n5 49 0\n", {}, {}, "Error reading number of data", 1},
    {"negative count", "-1\n", {}, {}, "Error reading number of data", 1},
    {"missing data lines", "# x\n3\n5 49 0\n", {}, {},
     "Number of lines different from number of data (3 announced, 1 data lines follow)", 2},
    {"two fields", "2\n5 49 0\n10 44\n", {}, {}, "Error reading lines", 3},
    {"bad AB/2", "2\n5 49 0\nten 44 0\n", {}, {}, "Error reading AB/2 data", 3},
    {"bad rho_app after a good line", "3\n5 49 0\n10 4x4 0\n20 30 0\n", {}, {}, "Error reading rho_app", 3},
    {"first bad line wins", "3\n5 49 0\n5 x 0\n\n", {}, {}, "Error reading rho_app", 3},
    {"decimal commas split fields", "1\n5,5 49,2 0\n", {5}, {5}},
    // Tables as spreadsheets export them.
    {"csv", "ab2,rhoa\n5,49.24\n10,44.7\n", {5, 10}, {49.24, 44.7}},
    {"reordered columns, semicolons, other columns", "Station;RHOA;x;AB2\nA;49;;5\nB;44;1;10\n", {5, 10}, {49, 44}},
    {"tsv with quoted header", "\"AB2\"\t\"RhoA\"\n5\t49\n", {5}, {49}},
    {"comments, blank and empty rows in a table", "# from the logger\nab2,rhoa\n\n5,49\n# bad reading removed\n,\n10,44\n", {5, 10}, {49, 44}},
    {"table with CR LF", "ab2;rhoa\r\n5;49\r\n", {5}, {49}},
    {"header only", "ab2,rhoa\n", {}, {}},
    {"header without rhoa", "ab2,rho\n5,49\n", {}, {},
     "Error reading the header: no column named rhoa (expected the number of data or a header naming the ab2 "
     "and rhoa columns)", 1},
    {"header without separator", "# c\nreadings\n", {}, {},
     "Error reading the header: no tab, semicolon or comma between column names (expected the number of data "
     "or a header naming the ab2 and rhoa columns)", 2},
    {"two ab2 columns", "ab2,AB2,rhoa\n", {}, {},
     "Error reading the header: two columns named ab2 (expected the number of data or a header naming the ab2 "
     "and rhoa columns)", 1},
    {"row too short", "ab2,x,rhoa\n5,1,49\n10,2\n", {}, {}, "Error reading lines", 3},
    {"decimal comma in a semicolon table", "ab2;rhoa\n5;49,2\n", {}, {}, "Error reading rho_app", 2},
    {"bad ab2 cell", "rhoa\tab2\n49\t\n", {}, {}, "Error reading AB/2 data", 2},
};

class ReadSoundingTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadSoundingTest, ReadsThePointsOrNamesTheFirstBadLine) {
  const ReadCase& c = GetParam();
  if (*c.message == '\0') {
    const TSoundingData data = ReadSounding(c.text);
    ASSERT_EQ(data.Count(), static_cast<int>(c.ab2.size()));
    for (int i = 1; i <= data.Count(); ++i) {
      EXPECT_EQ(data.AB2(i), c.ab2[static_cast<std::size_t>(i - 1)]) << "point " << i;
      EXPECT_EQ(data.Measured(i), c.measured[static_cast<std::size_t>(i - 1)]) << "point " << i;
      EXPECT_EQ(data.Calculated(i), 0.0) << "point " << i;
    }
    return;
  }
  try {
    ReadSounding(c.text);
    FAIL() << "read without complaint";
  } catch (const InputLineError& error) {
    EXPECT_EQ(error.what(), std::string(c.message));
    EXPECT_EQ(error.LineNumber(), c.line);
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, ReadSoundingTest, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& info) { return test::TestNameOf(info.param.name); });

}  // namespace

}  // namespace kestrava
