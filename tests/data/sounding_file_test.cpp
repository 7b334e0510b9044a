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

// Text as UTF-16 with its byte-order mark, as Windows programs save it.
std::string Utf16(std::u16string_view text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

const std::string kUtf16Little = Utf16(u"ab2,rhoa\n1.5,49.2\r\n2.5,48.1\n4,45.5\n", false);
const std::string kUtf16Big = Utf16(u"ab2;\u03C1a\n1,5;49,2\n2,5;48,1\n4;45,5\n", true);
const std::string kUtf16CutShort = Utf16(u"0\n1", false).substr(0, 7);
const std::string kUtf16WithoutMark = Utf16(u"ab2,rhoa\n", false).substr(2);
const std::string kUtf16LoneSurrogate = Utf16(u"ab2,rhoa\n\xD800x", false);

struct LayoutCase {
  const char* name;
  std::string_view text;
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
    {"data text with tabs and decimal commas", "3\n1,5\t49,2\t0\n2,5\t48,1\t0\n4\t45,5\t0,00\n", kPlain},
    {"data text with blanks and decimal commas", "3\n  1,5  49,2  0\n  2,5  48,1  0\n    4  45,5  0\n", kPlain},
    {"data text with trailing blank lines and a note", "3\n1.5 49.2 0\n2.5 48.1 0\n4 45.5 0\n\n# end\n  \n", kPlain},
    {"rho and ra name rhoa", "ab2;rho\n1,5;49,2\n2,5;48,1\n4;45,5\n", kPlain},
    {"ra", "ab2 ra\n1.5 49.2\n2.5 48.1\n4 45.5\n", kPlain},
    {"apparent resistivity in words", "AB/2 (m),Apparent resistivity (Ohm-m)\n1.5,49.2\n2.5,48.1\n4,45.5\n", kPlain},
    {"metres spelled out", "ab2 [metres],rhoa [\xCE\xA9\xC2\xB7m],mn2 [meter],err [%]\n1.5,49.2,0.5,3\n2.5,48.1,0.5,3\n4,45.5,1,5\n",
     kMeasuredWithMN2},
    // UTF-16 as Windows programs save it, with its byte-order mark.
    {"utf-16 little endian", kUtf16Little, kPlain},
    {"utf-16 big endian with a Greek rho", kUtf16Big, kPlain},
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

// A sounding in feet and ohm.ft is the sounding in metres and ohm.m, and the
// reader says what it converted, once for each column.
TEST(SoundingFile, ConvertsUnitsInTheHeaderAndSaysSo) {
  const struct {
    const char* text;
    TSoundingData expected;
    std::vector<std::string> notes;
  } cases[] = {
      {"AB/2 (ft),MN/2 (ft),rhoa (ohm.m)\n10,2,49.2\n20,2,48.1\n",
       Sounding({3.048, 6.096}, {49.2, 48.1}, {0.6096, 0.6096}),
       {"AB/2 read in feet, converted to metres", "MN/2 read in feet, converted to metres"}},
      {"ab2 [m]\trhoa [ohm\xC2\xB7" "ft]\n10\t100\n", Sounding({10}, {30.48}), {"rhoa read in ohm.ft, converted to ohm.m"}},
      {"ab2;rho_a (Ohm-ft)\n10;100\n", Sounding({10}, {30.48}), {"rhoa read in ohm.ft, converted to ohm.m"}},
      {"ab2;rho_a (\xCE\xA9" "ft)\n10;100\n", Sounding({10}, {30.48}), {"rhoa read in ohm.ft, converted to ohm.m"}},
      {"ab2,rhoa (k\xCE\xA9\xC2\xB7m)\n10,0.25\n", Sounding({10}, {250}), {"rhoa read in kohm.m, converted to ohm.m"}},
      {"ab2,rhoa (kohm.m)\n10,0.25\n", Sounding({10}, {250}), {"rhoa read in kohm.m, converted to ohm.m"}},
      {"a (feet),rhoa\n10,49\n", Sounding({4.572}, {49}, {1.524}, {}, ElectrodeArray::Wenner),
       {"a read in feet, converted to metres"}},
      {"AB/2 (m),rhoa (ohm.m),err (%)\n10,49,3\n", Sounding({10}, {49}, {}, {3}), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const SoundingFileParse parse = ParseSoundingFile(c.text);
    ASSERT_FALSE(parse.refusal) << parse.refusal->Text();
    ASSERT_EQ(parse.data.Count(), c.expected.Count());
    for (int i = 1; i <= parse.data.Count(); ++i) {
      EXPECT_DOUBLE_EQ(parse.data.AB2(i), c.expected.AB2(i));
      EXPECT_DOUBLE_EQ(parse.data.MN2(i), c.expected.MN2(i));
      EXPECT_DOUBLE_EQ(parse.data.Measured(i), c.expected.Measured(i));
    }
    EXPECT_EQ(parse.data.Array(), c.expected.Array());
    EXPECT_EQ(parse.notes, c.notes);
  }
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

TEST(SoundingFile, ReadsAChargeabilityColumnInMillivoltsPerVolt) {
  const struct {
    const char* text;
    std::vector<double> chargeability;
  } cases[] = {
      {"ab2,rhoa,m\n1,40,5.5\n2,45,12\n", {5.5, 12}},
      {"AB/2;rho_a;Chargeability (mV/V)\n1;40;5,5\n2;45;12\n", {5.5, 12}},
      {"ab2 rhoa ma (%)\n1 40 0.55\n2 45 1.2\n", {5.5, 12}},
  };
  for (const auto& c : cases) {
    const SoundingFileParse parse = ParseSoundingFile(c.text);
    ASSERT_FALSE(parse.refusal) << c.text << parse.refusal->Text();
    ASSERT_TRUE(parse.data.HasChargeability()) << c.text;
    EXPECT_DOUBLE_EQ(parse.data.Chargeability(1), c.chargeability[0]) << c.text;
    EXPECT_DOUBLE_EQ(parse.data.Chargeability(2), c.chargeability[1]) << c.text;
  }
  EXPECT_FALSE(ParseSoundingFile("ab2,rhoa\n1,40\n").data.HasChargeability());
}

struct RefusalCase {
  const char* name;
  std::string_view text;
  SoundingFileRefusal refusal;
  std::optional<ElectrodeArray> asked = std::nullopt;
};

// A row of a spreadsheet's endless separators, and such a header: more
// cells than any table has columns.
const std::string kEndlessRow = "ab2,rhoa\n5,49\n7,40" + std::string(2000, ',') + "\n";
const std::string kEndlessHeader = "ab2;rhoa" + std::string(2000, ';') + "\n5;49\n";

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
     {3, 1, "point 2: the a column holds '0', expected a number above 0"}, ElectrodeArray::Wenner},
    // What Load passes over, refused in a file.
    {"count of zero", "# none yet\n0\n", {2, 1, "the number of data is 0, expected at least one point"}},
    {"count below the data lines", "3\n1 10 0\n2 20 0\n3 30 0\n4 40 0\n\n5 50 0\n",
     {1, 0, "Number of lines different from number of data (3 announced, 5 data lines follow)"}},
    {"AB/2 of zero in the data text", "3\n5 49 0\n0 44 0\n10 40 0\n",
     {3, 1, "point 2: the AB/2 column holds '0', expected a number above 0"}},
    {"negative rhoa in the data text", "1\n5 -49 0\n", {2, 2, "point 1: the rhoa column holds '-49', expected a number above 0"}},
    {"rhoa beyond any in the data text", "2\n5 49 0\n10 1e308 0\n",
     {3, 2, "point 2: the rhoa column holds '1e308', expected a number from 1e-12 to 1e12"}},
    {"a decimal point among decimal commas", "2\n1,5\t49,2\t0\n2.5\t48\t0\n",
     {3, 0, "the line holds a decimal point, expected decimal commas, as on line 2"}},
    {"header without rows", "ab2;rhoa;err\n# nothing measured yet\n",
     {1, 0, "the header names the columns, but no row of values follows; expected at least one point"}},
    {"unknown unit", "AB/2 (yd),rhoa\n5,49\n", {1, 1, "the header gives AB/2 in 'yd', a unit not known here; expected m or ft"}},
    {"unknown resistivity unit", "ab2;rhoa [ohm/m]\n5;49\n",
     {1, 2, "the header gives rhoa in 'ohm/m', a unit not known here; expected ohm.m, ohm.ft or kohm.m"}},
    {"a length unit for rhoa", "ab2;rhoa [m]\n5;49\n",
     {1, 2, "the header gives rhoa in 'm', a unit not known here; expected ohm.m, ohm.ft or kohm.m"}},
    {"utf-16 cut short", kUtf16CutShort,
     {2, 0, "the UTF-16 text ends in half a character; expected UTF-8 or UTF-16 text"}},
    {"utf-16 with an unpaired surrogate", kUtf16LoneSurrogate,
     {2, 0, "the UTF-16 text holds an unpaired surrogate; expected UTF-8 or UTF-16 text"}},
    {"utf-16 without a byte-order mark", kUtf16WithoutMark,
     {1, 0, "the file looks like UTF-16 text without a byte-order mark; expected UTF-8, or UTF-16 with a byte-order "
            "mark"}},
    // Values of a table.
    {"a blank inside a number", "ab2;rhoa\n10;61 .36\n", {2, 2, "the rhoa column holds '61 .36', expected a number above 0"}},
    {"a blank inside a number, blank-separated", "ab2 rhoa\n10 61 .36\n",
     {2, 3, "column 3 holds '.36', expected nothing after the 2 columns the header names"}},
    {"n/a", "# logger\nAB/2,rhoa\n5,49\n10,n/a\n", {4, 2, "the rhoa column holds 'n/a', expected a number above 0"}},
    {"empty cell", "ab2;rhoa\n5;\n", {2, 2, "the rhoa column is empty, expected a number above 0"}},
    {"short row", "ab2,x,rhoa\n5,1,49\n10,2\n", {3, 3, "the rhoa column is empty, expected a number above 0"}},
    {"rhoa of zero", "ab2,rhoa\n5,0\n", {2, 2, "the rhoa column holds '0', expected a number above 0"}},
    {"rhoa beyond any", "ab2,rhoa\n5,1e308\n", {2, 2, "the rhoa column holds '1e308', expected a number from 1e-12 to 1e12"}},
    {"AB/2 beyond any in feet", "ab2 (ft),rhoa\n5e12,40\n",
     {2, 1, "the AB/2 column holds '5e12', expected a number from 1e-12 to 1e12 after the conversion of its unit"}},
    {"error far below any", "ab2,rhoa,err\n5,40,1e-155\n",
     {2, 3, "the err column holds '1e-155', expected a percentage from 0.001 to 100"}},
    {"negative AB/2", "ab2,rhoa\n-5,49\n", {2, 1, "the AB/2 column holds '-5', expected a number above 0"}},
    {"MN/2 equal to AB/2", "ab2,mn2,rhoa\n5,1,49\n10,10,50\n",
     {3, 2, "the MN/2 column holds '10', expected a number below AB/2 ('10' on this line)"}},
    {"MN/2 above AB/2 in an earlier column", "mn2;ab2;rhoa\n12;10;50\n",
     {2, 1, "the MN/2 column holds '12', expected a number below AB/2 ('10' on this line)"}},
    {"MN/2 of zero", "ab2,mn2,rhoa\n10,0,50\n", {2, 2, "the MN/2 column holds '0', expected a number above 0"}},
    {"negative MN/2", "ab2,mn2,rhoa\n10,-1,50\n", {2, 2, "the MN/2 column holds '-1', expected a number above 0"}},
    {"wenner spacing of zero", "a,rhoa\n0,50\n", {2, 1, "the a column holds '0', expected a number above 0"}},
    {"wenner spacing beyond any", "a,rhoa\n1e300,50\n",
     {2, 1, "the a column holds '1e300', expected a number from 1e-12 to 1e12"}},
    {"wenner spacing below any", "a,rhoa\n1,50\n4.9e-324,50\n",
     {3, 1, "the a column holds '4.9e-324', expected a number from 1e-12 to 1e12"}},
    {"error of zero", "ab2,rhoa,err\n10,50,0\n",
     {2, 3, "the err column holds '0', expected a percentage from 0.001 to 100"}},
    {"error beyond 100 percent", "ab2,rhoa,err\n10,50,150\n",
     {2, 3, "the err column holds '150', expected a percentage from 0.001 to 100"}},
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
    {"no rhoa column", "ab2,resistance\n5,49\n",
     {1, 0, "the header names no rhoa column; expected the number of data, or a header naming the electrodes "
            "(AB/2 for Schlumberger; a for Wenner or pole-pole; a and n for dipole-dipole or pole-dipole; AM, AN, "
            "BM, BN for a general array) and rhoa columns (rhoa is taken as rhoa, rho_a, rho, ra, rho_app, app_res, apparent "
            "resistivity or \xCF\x81" "a)"}},
    {"no AB/2 column", "# c\nspacing;rhoa\n",
     {2, 0, "the header names no AB/2 column; expected the number of data, or a header naming the electrodes "
            "(AB/2 for Schlumberger; a for Wenner or pole-pole; a and n for dipole-dipole or pole-dipole; AM, AN, "
            "BM, BN for a general array) and rhoa columns (AB/2 is taken as AB/2, ab2 or AB_2, the spacing as a)"}},
    {"numbers without a header", "5 49.2\n10 44\n",
     {1, 0, "the header names no AB/2 column; expected the number of data, or a header naming the electrodes "
            "(AB/2 for Schlumberger; a for Wenner or pole-pole; a and n for dipole-dipole or pole-dipole; AM, AN, "
            "BM, BN for a general array) and rhoa columns (AB/2 is taken as AB/2, ab2 or AB_2, the spacing as a)"}},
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
    // Other arrays.
    {"a and n without the array", "a,n,rhoa\n5,1,49\n",
     {1, 2, "the header names a and n, which a dipole-dipole and a pole-dipole sounding share; expected the array "
            "to be named (kestrava-cli's --array dipole-dipole or --array pole-dipole)"}},
    {"a and n asked to be Wenner", "a,n,rhoa\n5,1,49\n",
     {1, 2, "the n column makes this a dipole-dipole sounding; expected a Wenner sounding, as asked for"},
     ElectrodeArray::Wenner},
    {"n without a", "ab2,n,rhoa\n5,1,49\n",
     {1, 2, "the header names the separation n but no spacing a; expected a and n for a dipole-dipole or "
            "pole-dipole sounding"},
     ElectrodeArray::DipoleDipole},
    {"n beside MN/2", "a,n,mn2,rhoa\n5,1,1,49\n",
     {1, 3, "the header names MN/2 beside a and n; expected a and n alone for a dipole-dipole or pole-dipole "
            "sounding"},
     ElectrodeArray::PoleDipole},
    {"distances beside AB/2", "ab2,am,an,rhoa\n5,1,2,49\n",
     {1, 1, "the header names AB/2 beside the electrode distance AM; expected one way of giving the electrodes: "
            "AB/2 (and MN/2), a (and n), or the distances AM, AN, BM, BN"}},
    {"distances without AM", "an,bm,rhoa\n5,1,49\n",
     {1, 1, "the header names the distance AN but no AM column; expected AM, the distance from A to M, which every "
            "array has (leave out the columns of absent electrodes)"}},
    {"a distance table asked to be pole-pole", "am,rhoa\n5,49\n",
     {1, 1, "the AM column makes this a general four-electrode sounding; expected a pole-pole sounding, as asked "
            "for"},
     ElectrodeArray::PolePole},
    {"M and N at one place", "am,an,bm,bn,rhoa\n5,10,10,15,49\n3,3,7,7,49\n",
     {3, 0, "the point's electrodes cannot measure a resistivity; expected electrodes whose geometric factor is "
            "finite (M and N not on one equipotential)"}},
    {"a negative distance", "am,an,rhoa\n5,-10,49\n", {2, 2, "the AN column holds '-10', expected a number above 0"}},
    {"n of zero", "a,n,rhoa\n5,0,49\n", {2, 2, "the n column holds '0', expected a number above 0"},
     ElectrodeArray::DipoleDipole},
    {"an array comment of no array", "# station: VES 3\n# array: dipole\na,n,rhoa\n5,1,49\n",
     {2, 0, "the array comment names 'dipole'; expected schlumberger, wenner, dipole-dipole, pole-dipole, pole-pole "
            "or general"}},
    {"an array comment against --array", "a,n,rhoa\n5,1,49\n# array: pole-dipole\n",
     {3, 0, "the array comment names a pole-dipole sounding; expected a dipole-dipole sounding, as asked for"},
     ElectrodeArray::DipoleDipole},
    {"a row of more cells than any table has", kEndlessRow,
     {3, 1001, "the line holds more than 1000 cells, expected at most 1000"}},
    {"a header of more cells than any table has", kEndlessHeader,
     {1, 1001, "the line holds more than 1000 cells, expected at most 1000"}},
    {"chargeability in ms", "ab2,rhoa,m (ms)\n5,49,3\n",
     {1, 3, "the header gives m in ms, an integral chargeability that converts to mV/V only with the instrument's "
            "window; expected mV/V (ms divided by the window's length in s) or %"}},
    {"chargeability in another unit", "ab2,rhoa,ma (V)\n5,49,3\n",
     {1, 3, "the header gives m in 'V', a unit not known here; expected mV/V or %"}},
    {"negative chargeability", "ab2,rhoa,m\n5,49,3\n7,40,-2\n",
     {3, 3, "the m column holds '-2', expected a chargeability from 0 to 1000 mV/V"}},
    {"chargeability beyond the primary voltage", "ab2,rhoa,m (%)\n5,49,101\n",
     {2, 3, "the m column holds '101', expected a chargeability from 0 to 1000 mV/V after the conversion of its unit"}},
    {"n with a unit", "a,n (m),rhoa\n5,1,49\n",
     {1, 2, "the header gives n in 'm', a unit not known here; expected no unit (n is a number of spacings)"},
     ElectrodeArray::DipoleDipole},
};

struct FourElectrodeCase {
  const char* name;
  const char* text;
  std::optional<ElectrodeArray> asked;
  ElectrodeArray array;
  ElectrodeSpacing second;  // the second point's geometry
  double a, n;              // as the second point was given, if so
};

const FourElectrodeCase kFourElectrodeFiles[] = {
    {"dipole-dipole", "a (m),n,rhoa\n5,1,40\n10,3,30\n", ElectrodeArray::DipoleDipole, ElectrodeArray::DipoleDipole,
     DipoleDipoleSpacing(10, 3), 10, 3},
    {"pole-dipole in feet", "a (ft);n;rhoa\n5;1;40\n10;3;30\n", ElectrodeArray::PoleDipole,
     ElectrodeArray::PoleDipole, PoleDipoleSpacing(10 * 0.3048, 3), 10 * 0.3048, 3},
    {"pole-pole", "a\trhoa\n5\t40\n10\t30\n", ElectrodeArray::PolePole, ElectrodeArray::PolePole,
     PolePoleSpacing(10), 10, 0},
    {"dipole-dipole named in a comment", "# Array: Dipole-Dipole\na (m),n,rhoa\n5,1,40\n10,3,30\n", std::nullopt,
     ElectrodeArray::DipoleDipole, DipoleDipoleSpacing(10, 3), 10, 3},
    {"every distance", "AM (m),AN (m),BM (m),BN (m),rhoa\n1,2,5,4,40\n13,30,3,20,30\n", std::nullopt,
     ElectrodeArray::General, FourElectrodeSpacing(13, 30, 3, 20), 0, 0},
    {"pole-dipole by distances", "rhoa,am,an\n40,1,2\n30,20,30\n", ElectrodeArray::General,
     ElectrodeArray::General, FourElectrodeSpacing(20, 30, 0, 0), 0, 0},
};

class FourElectrodeFileTest : public testing::TestWithParam<FourElectrodeCase> {};

TEST_P(FourElectrodeFileTest, KeepsEachPointsElectrodesAndItsMeanDistance) {
  const FourElectrodeCase& c = GetParam();
  const SoundingFileParse parse = ParseSoundingFile(c.text, c.asked);
  ASSERT_FALSE(parse.refusal) << parse.refusal->Text();
  const TSoundingData& data = parse.data;
  ASSERT_EQ(data.Count(), 2);
  EXPECT_EQ(data.Array(), c.array);
  EXPECT_FALSE(data.HasMN2());
  EXPECT_EQ(data.Spacing(2), c.second);
  EXPECT_EQ(data.AB2(2), c.second.ab2);
  EXPECT_EQ(data.Measured(2), 30);
  EXPECT_DOUBLE_EQ(data.SpacingA(2), c.a);
  EXPECT_EQ(data.SeparationN(2), c.n);
  EXPECT_TRUE(data.Station().Empty()) << "the array comment is no station detail";
}

INSTANTIATE_TEST_SUITE_P(Files, FourElectrodeFileTest, testing::ValuesIn(kFourElectrodeFiles),
                         CaseName<FourElectrodeCase>);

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

// The data text keeps Load's reading where Load reads what was meant: a file
// holding it reads to exactly the data set Load stores.
TEST(SoundingFile, ReadsTheDataTextAsLoad) {
  const std::vector<std::vector<std::string>> texts = {
      {"1", "10 61 .36"},                           // the third field is never read
      {"2", "1.5,49.2,0", "2.5,48.1,0"},            // commas separate
      {"2", "1.5, 49.2, 0", " 2.5 , 48.1 ,x"},      // commas and blanks separate
      {"2", "1e1\t4.9E1\t0", "20 40 0 extra"},     // tabs, exponents and a fourth field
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
