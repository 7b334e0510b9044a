#include "cli/column_table.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/input_line_error.h"
#include "cli/input_lines.h"
#include "data/data_text.h"
#include "data/number_text.h"

namespace kestrava {

namespace {

constexpr std::string_view kAB2Column = "ab2";
constexpr std::string_view kRhoaColumn = "rhoa";

std::vector<std::string_view> SplitCells(std::string_view line, char separator) {
  std::vector<std::string_view> cells;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = line.find(separator, start);
    cells.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return cells;
    start = end + 1;
  }
}

// Spreadsheets quote text cells when they export, so a header may read "AB2".
std::string_view Unquoted(std::string_view cell) {
  cell = TrimBlanks(cell);
  if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') cell = cell.substr(1, cell.size() - 2);
  return TrimBlanks(cell);
}

bool SameName(std::string_view cell, std::string_view name) {
  return std::ranges::equal(Unquoted(cell), name, [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
  });
}

std::optional<char> DetectSeparator(std::string_view header) {
  for (const char separator : {'\t', ';', ','})
    if (header.find(separator) != std::string_view::npos) return separator;
  return std::nullopt;
}

struct TableLayout {
  char separator;
  std::size_t ab2;
  std::size_t rhoa;
};

TableLayout ReadHeader(std::string_view header, int lineNumber) {
  const std::optional<char> separator = DetectSeparator(header);
  const auto refuse = [&](const std::string& why) -> TableLayout {
    throw InputLineError(lineNumber, "Error reading the header: " + why +
                                         " (expected the number of data or a header naming the "
                                         "ab2 and rhoa columns)");
  };
  if (!separator) return refuse("no tab, semicolon or comma between column names");
  const std::vector<std::string_view> names = SplitCells(header, *separator);
  std::optional<std::size_t> ab2;
  std::optional<std::size_t> rhoa;
  for (std::size_t column = 0; column < names.size(); ++column) {
    for (auto [name, found] : {std::pair{kAB2Column, &ab2}, std::pair{kRhoaColumn, &rhoa}}) {
      if (!SameName(names[column], name)) continue;
      if (*found) return refuse("two columns named " + std::string(name));
      *found = column;
    }
  }
  if (!ab2) return refuse("no column named ab2");
  if (!rhoa) return refuse("no column named rhoa");
  return {*separator, *ab2, *rhoa};
}

// Without its leading blank: on a terminal the message starts the line.
std::string LoadMessage(DataTextError error) { return std::string(TrimBlanks(DataTextMessage(error))); }

bool AllCellsEmpty(const std::vector<std::string_view>& cells) {
  return std::ranges::all_of(cells, [](std::string_view cell) { return TrimBlanks(cell).empty(); });
}

}  // namespace

TSoundingData ReadColumnTable(std::span<const std::string> lines, int firstLineNumber) {
  if (lines.empty()) throw InputLineError(firstLineNumber, LoadMessage(DataTextError::NumberOfData));
  const TableLayout layout = ReadHeader(lines[0], firstLineNumber);
  std::vector<double> ab2{0.0};
  std::vector<double> rhoa{0.0};
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (IsSkippedLine(lines[i])) continue;
    const int lineNumber = firstLineNumber + static_cast<int>(i);
    const std::vector<std::string_view> cells = SplitCells(lines[i], layout.separator);
    // A spreadsheet's empty rows come out as a line of separators.
    if (AllCellsEmpty(cells)) continue;
    if (std::max(layout.ab2, layout.rhoa) >= cells.size())
      throw InputLineError(lineNumber, LoadMessage(DataTextError::Lines));
    const std::optional<double> x = TextToNumber(cells[layout.ab2]);
    if (!x) throw InputLineError(lineNumber, LoadMessage(DataTextError::AB2));
    const std::optional<double> y = TextToNumber(cells[layout.rhoa]);
    if (!y) throw InputLineError(lineNumber, LoadMessage(DataTextError::RhoApp));
    ab2.push_back(*x);
    rhoa.push_back(*y);
  }
  return TSoundingData(std::move(ab2), std::move(rhoa));
}

}  // namespace kestrava
