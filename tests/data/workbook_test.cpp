#include "data/workbook.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/sounding_file.h"

namespace kestrava {

namespace {

std::string Fixture(const std::string& name) {
  std::ifstream file(std::string(KESTRAVA_WORKBOOKS) + "/" + name, std::ios::binary);
  EXPECT_TRUE(file) << name;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The fixtures are written by make_workbooks.py beside them: sounding.xlsx by
// openpyxl, the others by hand as zipped XML.
struct GoodCase {
  const char* file;
  const char* sheet;
  const char* note;
  std::vector<double> ab2;
  std::vector<double> rhoa;
  const char* station;
};

class WorkbookReads : public testing::TestWithParam<GoodCase> {};

TEST_P(WorkbookReads, AsTheTextReaderReadsItsTable) {
  const GoodCase& c = GetParam();
  const WorkbookSheet sheet = ReadWorkbookSheet(Fixture(c.file), c.sheet);
  EXPECT_EQ(WorkbookSheetNote(sheet), c.note);
  const SoundingFileParse parse = ParseSoundingFile(sheet.text);
  ASSERT_FALSE(parse.refusal) << parse.refusal->Text() << "\n" << sheet.text;
  std::vector<double> ab2, rhoa;
  for (int i = 1; i <= parse.data.Count(); ++i) {
    ab2.push_back(parse.data.AB2(i));
    rhoa.push_back(parse.data.Measured(i));
  }
  EXPECT_EQ(ab2, c.ab2);
  EXPECT_EQ(rhoa, c.rhoa);
  EXPECT_EQ(parse.data.Station().name, c.station);
}

INSTANTIATE_TEST_SUITE_P(
    Workbook, WorkbookReads,
    testing::Values(
        // Station cells above the table, an empty row before it; the row
        // below the empty row after it is not the table's.
        GoodCase{"sounding.xlsx", "", "Excel workbook (.xlsx), sheet 'VES 7' (1 of 2)",
                 {2, 3, 5, 8, 12, 20}, {48.9, 47.6, 44.2, 37.5, 29.6, 20.3}, "VES 7"},
        GoodCase{"sounding.xlsx", "Wenner", "Excel workbook (.xlsx), sheet 'Wenner' (2 of 2)",
                 {1.5, 3, 6}, {30, 28.5, 25}, ""},
        // Prefixed names, inline strings, formulas by their stored values.
        GoodCase{"formula.xlsx", "", "Excel workbook (.xlsx), sheet 'Data' (1 of 1)", {2, 3}, {40, 80}, ""},
        // Header rows, repeated padding to the sheet's end, a cell showing
        // "42,5" that holds 42.5, a formula's stored value.
        GoodCase{"sounding.ods", "", "OpenDocument spreadsheet (.ods), sheet 'Field' (1 of 2)",
                 {2, 3, 5}, {40, 42.5, 45}, "VES 9"}));

TEST(WorkbookReads, KeepsTheTextReadersColumnsAndStationDetails) {
  const SoundingFileParse parse = ParseSoundingFile(ReadWorkbookSheet(Fixture("sounding.xlsx")).text);
  ASSERT_FALSE(parse.refusal);
  EXPECT_EQ(parse.data.MN2(5), 5);
  EXPECT_EQ(parse.data.ErrorPercent(6), 3);
  EXPECT_EQ(parse.data.Station().x, "512300.5");
  EXPECT_EQ(parse.data.Station().operatorName, "T. Mokoena");
}

// The documentation's example workbook is its CSV example as a spreadsheet
// keeps it.
TEST(WorkbookReads, TheExampleWorkbookHoldsTheExampleTable) {
  const auto read = [](const std::string& path) {
    std::ifstream file(std::string(KESTRAVA_EXAMPLES) + "/" + path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::string note;
    SoundingFileParse parse = ParseSoundingFile(SoundingTextOf(std::move(bytes), "", note));
    EXPECT_FALSE(parse.refusal) << path;
    return parse.data;
  };
  TSoundingData workbook = read("ves7.xlsx");
  TSoundingData table = read("ves7.csv");
  ASSERT_EQ(workbook.Count(), 18);
  EXPECT_EQ(workbook.Station().name, "VES 7");
  EXPECT_EQ(workbook.Station().operatorName, table.Station().operatorName);
  workbook.SetStation({});
  table.SetStation({});
  EXPECT_EQ(workbook, table);
}

// The text reader's refusal names the sheet's own row and column.
TEST(WorkbookReads, RefusalOfAValueNamesItsRowAndColumn) {
  const SoundingFileParse parse = ParseSoundingFile(ReadWorkbookSheet(Fixture("text-in-rhoa.xlsx")).text);
  ASSERT_TRUE(parse.refusal);
  EXPECT_EQ(parse.refusal->line, 4);
  EXPECT_EQ(parse.refusal->column, 3);
  EXPECT_THAT(parse.refusal->message, testing::HasSubstr("'#DIV/0!'"));
}

struct BrokenCase {
  const char* name;
  std::string bytes;
  const char* sheet;
  const char* message;  // the refusal starts with it
};

class WorkbookRefuses : public testing::TestWithParam<BrokenCase> {};

TEST_P(WorkbookRefuses, NamingThePartOrCell) {
  const BrokenCase& c = GetParam();
  try {
    ReadWorkbookSheet(c.bytes, c.sheet);
    ADD_FAILURE() << "read";
  } catch (const WorkbookRefused& refused) {
    EXPECT_THAT(refused.what(), testing::StartsWith(c.message));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Workbook, WorkbookRefuses,
    testing::Values(
        BrokenCase{"FormulaWithoutValueXlsx", Fixture("formula-without-value.xlsx"), "",
                   "sheet 'Data', cell B3: a formula without a stored value; open the workbook in a spreadsheet "
                   "program and save it"},
        BrokenCase{"FormulaWithoutValueOds", Fixture("formula-without-value.ods"), "",
                   "sheet 'Data', cell B2: a formula without a stored value"},
        BrokenCase{"BrokenXml", Fixture("bad-xml.xlsx"), "",
                   "the part 'xl/worksheets/data.xml' is not well-formed XML ("},
        BrokenCase{"MissingSharedString", Fixture("bad-shared-string.xlsx"), "",
                   "sheet 'Data', cell A1: shared string '7' is not in the workbook's 1"},
        BrokenCase{"ZipBomb", Fixture("bomb.xlsx"), "",
                   "the part 'xl/worksheets/data.xml' unpacks to more than 64 MiB"},
        BrokenCase{"ZipBombDeclaredSmall", Fixture("bomb-declared-small.xlsx"), "", "the part 'xl/worksheets/data.xml' "},
        BrokenCase{"RowRepeatedBeyondTheSheet", Fixture("repeated-row.ods"), "",
                   "sheet 'Data', row 2: a row of values repeated 2000000 times"},
        // Read by recursion, these spans ran the stack out.
        BrokenCase{"NestedWithoutEnd", Fixture("deep-nesting.ods"), "",
                   "sheet 'Data': the part 'content.xml' nests its elements more than 64 deep"},
        BrokenCase{"NoSuchSheet", Fixture("sounding.xlsx"), "Nope",
                   "the workbook has no sheet 'Nope'; its sheets are 'VES 7', 'Wenner'"},
        BrokenCase{"ZipOfOtherFiles", Fixture("not-a-workbook.zip"), "", "a zip archive that is no workbook"},
        BrokenCase{"CutShort", Fixture("sounding.xlsx").substr(0, 200), "", "the zip container cannot be read ("},
        BrokenCase{"OldExcel", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0", 12), "",
                   "an Excel 97-2003 workbook (.xls) cannot be read; save it as an Excel workbook (.xlsx)"}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST(WorkbookText, LeavesOtherBytesAlone) {
  std::string note = "stale";
  EXPECT_EQ(SoundingTextOf("AB/2,rhoa\n2,40\n", "", note), "AB/2,rhoa\n2,40\n");
  EXPECT_EQ(note, "");
  EXPECT_FALSE(IsWorkbookBytes("PK"));  // too short to be a zip
}

}  // namespace

}  // namespace kestrava
