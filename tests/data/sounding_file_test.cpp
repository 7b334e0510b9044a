#include "data/sounding_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "data/data_text.h"
#include "data/text_lines.h"

namespace kestrava {

namespace {

template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

// What a layout case reads to, as whole data sets (AB/2, rhoa, MN/2, err,
// array), so a stray MN/2 or a wrong array fails as surely as a wrong number.
TSoundingData Sounding(std::vector<double> ab2, std::vector<double> rhoa, std::vector<double> mn2 = {},
                       std::vector<double> err = {}, ElectrodeArray array = ElectrodeArray::Schlumberger) {
  const auto column = [](std::vector<double> values) {
    values.insert(values.begin(), 0.0);
    return values;
  };
  TSoundingData data(column(ab2), column(rhoa));
  if (!mn2.empty()) data.SetMN2(column(mn2));
  if (!err.empty()) data.SetErrorPercent(column(err));
  data.SetArray(array);
  return data;
}

const TSoundingData kPlain = Sounding({1.5, 2.5, 4}, {49.2, 48.1, 45.5});
const TSoundingData kMeasuredWithMN2 = Sounding({1.5, 2.5, 4}, {49.2, 48.1, 45.5}, {0.5, 0.5, 1}, {3, 3, 5});
// a = 2, 4 and 10 m.
const TSoundingData kWenner = Sounding({3, 6, 15}, {49.2, 48.1, 45.5}, {1, 2, 5}, {}, ElectrodeArray::Wenner);

struct LayoutCase {
  const char* name;
  const char* text;
  const TSoundingData& expected;
  std::optional<ElectrodeArray> asked = std::nullopt;
};

const LayoutCase kLayouts[] = {
    {"data text", "3\n1.5 49.2 0\n2.5 48.1 0\n4 45.5 0\n", kPlain},
    {"data text after a note, commas and CR LF", "# site 4\r\n\r\n3\r\n1.5,49.2,0\r\n2.5,48.1,0\r\n4,45.5,0\r\n", kPlain},
    {"data text with a byte-order mark", "\xEF\xBB\xBF" "3\n1.5 49.2 0\n2.5 48.1 0\n4 45.5 0\n", kPlain},
    {"data text, Schlumberger asked for", "3\n1.5 49.2 0\n2.5 48.1 0\n4 45.5 0\n", kPlain, ElectrodeArray::Schlumberger},
    {"csv", "ab2,rhoa\n1.5,49.2\n2.5,48.1\n4,45.5\n", kPlain},
    {"csv AB/2 and rho_a with units", "AB/2 (m),rho_a (ohm.m)\n1.5,49.2\n2.5,48.1\n4,45.5\n", kPlain},
    {"semicolons with decimal commas", "AB2 (m);rhoa (ohm.m)\n1,5;49,2\n2,5;48,1\n4;45,5\n", kPlain},
    {"semicolons with decimal points", "ab/2 [m];app_res\n1.5;49.2\n2.5;48.1\n4;45.5\n", kPlain},
    {"tabs with decimal commas", "ab/2 [m]\tapp_res\n1,5\t49,2\n2,5\t48,1\n4\t45,5\n", kPlain},
    {"tabs with Greek rho", "AB/2\t\xCF\x81" "a\n1.5\t49.2\n2.5\t48.1\n4\t45.5\n", kPlain},
    {"blanks with units in the header", "  AB/2 (m)   rhoa (ohm m)\n   1.5   49.2\n   2.5   48.1\n   4.0   45.5\n", kPlain},
    {"byte-order mark, CR LF and comments",
     "\xEF\xBB\xBF# logger export\r\nAB2;RHOA\r\n# first segment\r\n1,5;49,2\r\n2,5;48,1\r\n4;45,5\r\n", kPlain},
    {"quoted cells", "\"AB2\",\"Rho_App\"\n\"1.5\",\"49.2\"\n\"2.5\",\"48.1\"\n\"4\",\"45.5\"\n", kPlain},
    {"other columns, reordered, empty rows",
     "Station;V/I;RhoA;AB/2\nA;12;49,2;1,5\n;;;\nB;;48,1;2,5\n\nC;3;45,5;4;;\n", kPlain},
    {"mn2 and err", "ab2,mn2,rhoa,err\n1.5,0.5,49.2,3\n2.5,0.5,48.1,3\n4,1,45.5,5\n", kMeasuredWithMN2},
    {"MN/2 and error % with decimal commas",
     "AB/2 [m];MN/2 [m];\xCF\x81" "a (ohm.m);error %\n1,5;0,5;49,2;3\n2,5;0,5;48,1;3\n4;1;45,5;5\n", kMeasuredWithMN2},
    {"blanks with mn2 and err %", "ab2 mn2 rhoa err %\n1.5 0.5 49.2 3\n2.5 0.5 48.1 3\n4 1 45.5 5\n", kMeasuredWithMN2},
    {"wenner a column", "a,rhoa\n2,49.2\n4,48.1\n10,45.5\n", kWenner},
    {"wenner a with units in tabs", "A [m]\tRHO_A\n2\t49,2\n4\t48,1\n10\t45,5\n", kWenner, ElectrodeArray::Wenner},
    {"data text read as wenner", "3\n2 49.2 0\n4 48.1 0\n10 45.5 0\n", kWenner, ElectrodeArray::Wenner},
};

class SoundingFileLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(SoundingFileLayout, ReadsToTheSameNumbers) {
  const SoundingFileParse parse = ParseSoundingFile(GetParam().text, GetParam().asked);
  ASSERT_FALSE(parse.refusal) << parse.refusal->Text();
  EXPECT_EQ(parse.data, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Files, SoundingFileLayout, testing::ValuesIn(kLayouts),
                         CaseName<LayoutCase>);

TEST(SoundingFile, KeepsTheOverlapOfTwoSegmentsAsTwoPoints) {
  const SoundingFileParse parse = ParseSoundingFile("ab2,mn2,rhoa\n6,1,40\n10,1,35\n10,2,36.5\n15,2,33\n");
  ASSERT_FALSE(parse.refusal) << parse.refusal->Text();
  EXPECT_EQ(parse.data, Sounding({6, 10, 10, 15}, {40, 35, 36.5, 33}, {1, 1, 2, 2}));
}

TEST(SoundingFile, AUseColumnLeavesItsZeroPointsOutOfFits) {
  const SoundingFileParse parse = ParseSoundingFile("ab2,rhoa,use\n1,40,1\n2,400,0\n4,33,1\n");
  ASSERT_FALSE(parse.refusal) << parse.refusal->Text();
  EXPECT_TRUE(parse.data.Used(1));
  EXPECT_FALSE(parse.data.Used(2));
  EXPECT_EQ(parse.data.UsedCount(), 2);
  // All ones read as the table without the column.
  EXPECT_EQ(ParseSoundingFile("ab2;rhoa;used\n1;40;1\n").data, ParseSoundingFile("ab2;rhoa\n1;40\n").data);
}

TEST(SoundingFile, ReadsAHeaderWithoutRowsAsNoPoints) {
  const SoundingFileParse parse = ParseSoundingFile("ab2;rhoa;err\n# nothing measured yet\n");
  ASSERT_FALSE(parse.refusal) << parse.refusal->Text();
  EXPECT_EQ(parse.data.Count(), 0);
}

struct RefusalCase {
  const char* name;
  const char* text;
  SoundingFileRefusal refusal;
  std::optional<ElectrodeArray> asked = std::nullopt;
};

const RefusalCase kRefusals[] = {
    // The data text, refused as Load refuses it; the place is what Load checked.
    {"empty file", "", {1, 0, "Error reading number of data"}},
    {"only comments", "# nothing\n", {2, 0, "Error reading number of data"}},
    {"blank after the count", "1 \n5 49 0\n", {1, 0, "Error reading number of data"}},
    {"negative count", "-1\n", {1, 0, "Error reading number of data"}},
    {"missing data lines", "# x\n3\n5 49 0\n",
     {2, 0, "Number of lines different from number of data (3 announced, 1 data lines follow)"}},
    {"two fields", "2\n5 49 0\n10 44\n", {3, 0, "Error reading lines"}},
    {"bad AB/2", "2\n5 49 0\nten 44 0\n", {3, 1, "Error reading AB/2 data"}},
    {"bad rho_app after a good line", "3\n5 49 0\n10 4x4 0\n20 30 0\n", {3, 2, "Error reading rho_app"}},
    {"first bad line wins", "3\n5 49 0\n5 x 0\n\n", {3, 2, "Error reading rho_app"}},
    {"semicolons in the data text", "1\n5;49;0\n", {2, 0, "Error reading lines"}},
    {"wenner spacing of zero in the data text", "2\n5 49 0\n0 44 0\n",
     {3, 1, "the a column holds '0', expected a number above 0"}, ElectrodeArray::Wenner},
    // Values of a table.
    {"a blank inside a number", "ab2;rhoa\n10;61 .36\n", {2, 2, "the rhoa column holds '61 .36', expected a number above 0"}},
    {"a blank inside a number, blank-separated", "ab2 rhoa\n10 61 .36\n",
     {2, 3, "column 3 holds '.36', expected nothing after the 2 columns the header names"}},
    {"n/a", "# logger\nAB/2,rhoa\n5,49\n10,n/a\n", {4, 2, "the rhoa column holds 'n/a', expected a number above 0"}},
    {"empty cell", "ab2;rhoa\n5;\n", {2, 2, "the rhoa column is empty, expected a number above 0"}},
    {"short row", "ab2,x,rhoa\n5,1,49\n10,2\n", {3, 3, "the rhoa column is empty, expected a number above 0"}},
    {"rhoa of zero", "ab2,rhoa\n5,0\n", {2, 2, "the rhoa column holds '0', expected a number above 0"}},
    {"negative AB/2", "ab2,rhoa\n-5,49\n", {2, 1, "the AB/2 column holds '-5', expected a number above 0"}},
    {"MN/2 equal to AB/2", "ab2,mn2,rhoa\n5,1,49\n10,10,50\n",
     {3, 2, "the MN/2 column holds '10', expected a number below AB/2 ('10' on this line)"}},
    {"MN/2 above AB/2 in an earlier column", "mn2;ab2;rhoa\n12;10;50\n",
     {2, 1, "the MN/2 column holds '12', expected a number below AB/2 ('10' on this line)"}},
    {"MN/2 of zero", "ab2,mn2,rhoa\n10,0,50\n", {2, 2, "the MN/2 column holds '0', expected a number above 0"}},
    {"negative MN/2", "ab2,mn2,rhoa\n10,-1,50\n", {2, 2, "the MN/2 column holds '-1', expected a number above 0"}},
    {"wenner spacing of zero", "a,rhoa\n0,50\n", {2, 1, "the a column holds '0', expected a number above 0"}},
    {"wenner spacing beyond any", "a,rhoa\n1e300,50\n",
     {2, 1, "the a column holds '1e300', expected a number between 1e-300 and 1e300"}},
    {"wenner spacing below any", "a,rhoa\n1,50\n4.9e-324,50\n",
     {3, 1, "the a column holds '4.9e-324', expected a number between 1e-300 and 1e300"}},
    {"error of zero", "ab2,rhoa,err\n10,50,0\n",
     {2, 3, "the err column holds '0', expected a percentage above 0 and at most 100"}},
    {"error beyond 100 percent", "ab2,rhoa,err\n10,50,150\n",
     {2, 3, "the err column holds '150', expected a percentage above 0 and at most 100"}},
    {"decimal point after a decimal comma", "ab2;rhoa\n1,5;49,2\n2.5;48\n",
     {3, 1, "the AB/2 column holds '2.5', expected a number above 0 with a decimal comma, as on line 2"}},
    {"decimal comma after a decimal point", "ab2\trhoa\n1.5\t49\n2\t48,1\n",
     {3, 2, "the rhoa column holds '48,1', expected a number above 0 with a decimal point, as on line 2"}},
    {"decimal comma in a comma-separated table", "ab2,rhoa\n\"1,5\",49.2\n",
     {2, 1, "the AB/2 column holds '1,5', expected a number above 0 (a decimal comma is read only in tables "
            "separated by semicolons or tabs)"}},
    {"thousands separator", "ab2;rhoa\n1.580,5;40\n", {2, 1, "the AB/2 column holds '1.580,5', expected a number above 0"}},
    {"a long value quoted in part", "ab2,rhoa\n5,\x01xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n",
     {2, 2, "the rhoa column holds '?xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...', expected a number above 0"}},
    {"a use of 2", "ab2,rhoa,use\n5,49,2\n", {2, 3, "the use column holds '2', expected 1 (used) or 0 (left out of fits)"}},
    // Headers.
    {"both ab2 and a", "ab2,a,rhoa\n5,3,49\n",
     {1, 2, "the header names both AB/2 (column 1) and a (column 2); expected one of them: AB/2 for a "
            "Schlumberger sounding, a for a Wenner sounding"}},
    {"no rhoa column", "ab2,rho\n5,49\n",
     {1, 0, "the header names no rhoa column; expected the number of data, or a header naming the AB/2 (or "
            "Wenner a) and rhoa columns"}},
    {"no AB/2 column", "# c\nspacing;rhoa\n",
     {2, 0, "the header names no AB/2 column; expected the number of data, or a header naming the AB/2 (or "
            "Wenner a) and rhoa columns"}},
    {"numbers without a header", "5 49.2\n10 44\n",
     {1, 0, "the header names no AB/2 column; expected the number of data, or a header naming the AB/2 (or "
            "Wenner a) and rhoa columns"}},
    {"AB/2 twice", "AB/2,ab2 (m),rhoa\n",
     {1, 2, "the header names AB/2 twice, in column 1 and column 2; expected each column once"}},
    {"MN/2 beside a", "a;mn2;rhoa\n",
     {1, 2, "the header names MN/2 beside the Wenner spacing a; expected no MN/2 column in a Wenner table (its "
            "MN/2 is a / 2)"}},
    {"an AB/2 table asked to be Wenner", "ab2,rhoa\n5,49\n",
     {1, 1, "the AB/2 column makes this a Schlumberger sounding; expected a Wenner sounding, as asked for"},
     ElectrodeArray::Wenner},
    {"an a table asked to be Schlumberger", "rhoa,a\n49,5\n",
     {1, 2, "the a column makes this a Wenner sounding; expected a Schlumberger sounding, as asked for"},
     ElectrodeArray::Schlumberger},
};

class SoundingFileRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(SoundingFileRefusalTest, NamesTheLineTheColumnAndWhatWasExpected) {
  const SoundingFileParse parse = ParseSoundingFile(GetParam().text, GetParam().asked);
  ASSERT_TRUE(parse.refusal) << "read without complaint";
  EXPECT_EQ(*parse.refusal, GetParam().refusal) << parse.refusal->column << " " << parse.refusal->Text();
  EXPECT_EQ(parse.data.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, SoundingFileRefusalTest, testing::ValuesIn(kRefusals),
                         CaseName<RefusalCase>);

TEST(SoundingFile, RefusalTextPutsTheLineFirst) {
  EXPECT_EQ(ParseSoundingFile("ab2,rhoa\n5,49\n7,n/a\n").refusal->Text(),
            "line 3: the rhoa column holds 'n/a', expected a number above 0");
}

// The data text keeps Load's reading, values Load accepts included: a file
// holding it reads to exactly the data set Load stores.
TEST(SoundingFile, ReadsTheDataTextExactlyAsLoad) {
  const std::vector<std::vector<std::string>> texts = {
      {"2", "0 -5 0", "-1e2 0 0"},                  // zero and negative values
      {"1", "5,5 49,2 0,0"},                        // decimal commas split fields
      {"1", "10 61 .36"},                           // the third field is never read
      {"3", "1 2 0", "3 4 0", "5 6 0", "x", "y"},  // lines after the count ignored
      {"0", "anything"},
  };
  for (const std::vector<std::string>& lines : texts) {
    SCOPED_TRACE(lines[1]);
    const DataTextParse load = ParseDataText(lines);
    ASSERT_EQ(load.error, DataTextError::None);
    const SoundingFileParse parse = ParseSoundingFile(JoinTextLines(lines));
    ASSERT_FALSE(parse.refusal) << parse.refusal->Text();
    EXPECT_EQ(parse.data, load.data);
  }
}

}  // namespace

}  // namespace kestrava
