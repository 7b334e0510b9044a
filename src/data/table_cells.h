#pragma once
// The cells of a table row as spreadsheets and field loggers write them.
#include <cstddef>
#include <string_view>
#include <vector>

namespace kestrava {

enum class CellSeparator { Tab, Semicolon, Comma, Blanks };

// A table's separator, from its header row: the first of tab, semicolon and
// comma the header holds, or runs of blanks where it holds none of them.
// Column names rarely hold those three, and the exports of spreadsheets in
// any locale (comma, or semicolon where the comma is the decimal mark) read
// alike.
CellSeparator SeparatorOf(std::string_view header) noexcept;

// The most cells a line of a table may hold: far more than any table has
// columns, with room for the empty ones a spreadsheet pads rows with. A line
// of endless separators would otherwise cost many times its size.
inline constexpr std::size_t kMostTableCells = 1000;

// The cells of one line, left to right, as views into it, each without
// surrounding blanks and tabs and without the double quotes spreadsheets put
// around text; a separator inside double quotes belongs to its cell. With a
// tab, semicolon or comma every separator ends a cell, so two in a row give
// an empty cell; with blanks any run of blanks and tabs separates, and no
// cell is empty. A line of more than kMostTableCells cells is refused
// (SoundingFileRefused) as line lineNumber of its file.
std::vector<std::string_view> SplitCells(std::string_view line, CellSeparator separator, int lineNumber);

}  // namespace kestrava
