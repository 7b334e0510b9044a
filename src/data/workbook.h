#pragma once
// Soundings kept in spreadsheet workbooks: Office Open XML (.xlsx) and
// OpenDocument (.ods). A sheet is turned into the rows of cells the text
// reader takes (sounding_file.h), so a workbook is read with the very rules
// of a CSV file: its header names, units, `use` and error columns, and the
// station details of "key: value" cells above the table. Line N of the text
// is row N of the sheet and its column C the sheet's column C, so the text
// reader's refusals point at the cell.
//
// Numbers are taken as the cells hold them (a workbook stores them with a
// decimal point whatever the locale it was written in), formula cells by the
// value the spreadsheet program stored with them, and the first empty row
// after the table ends it. A workbook is a zip of XML parts: every part is
// read within kLargestWorkbookPart, its declared and its actual size, so a
// small file that unpacks to gigabytes is refused rather than unpacked.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestrava {

enum class WorkbookKind { Xlsx, Ods };

// Far beyond the XML of any sheet of soundings, and small enough to hold.
inline constexpr std::size_t kLargestWorkbookPart = std::size_t{64} << 20;

// Whether the bytes are a workbook rather than text, from their first bytes:
// a zip container (.xlsx, .ods) or the compound file of an old .xls. Text,
// projects and everything else go to the text reader.
bool IsWorkbookBytes(std::string_view bytes) noexcept;

// A workbook that cannot be read, with the part or cell at fault:
// "sheet 'Data', cell B4: a formula without a stored value ...".
class WorkbookRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct WorkbookSheet {
  std::string text;                 // the sheet's rows, for ParseSoundingFile and the line readers
  std::string name;                 // the sheet read
  std::vector<std::string> sheets;  // every sheet's name, in the workbook's order
  WorkbookKind kind = WorkbookKind::Xlsx;
};

// The sheet called sheetName, or the first sheet where sheetName is empty.
// Throws WorkbookRefused for an .xls (naming .xlsx as the way), a zip that
// is no workbook, a broken container or part, a sheet that is not there (naming those that are) and
// a cell that cannot be taken.
WorkbookSheet ReadWorkbookSheet(std::string_view bytes, std::string_view sheetName = {});

// What was read, for the status bar and the terminal:
// "Excel workbook (.xlsx), sheet 'Data' (1 of 2)".
std::string WorkbookSheetNote(const WorkbookSheet& sheet);

// The bytes as the text readers take them: a workbook's sheet as text, a
// Res2DInv general-array file as a table (res2dinv_text.h, which throws
// Res2DInvRefused), any other bytes unchanged. note says which sheet or what
// of the general-array file was read, empty for text.
std::string SoundingTextOf(std::string bytes, std::string_view sheetName, std::string& note);

}  // namespace kestrava
