#include "data/table_cells.h"

#include <string>

#include "data/sounding_refusal.h"
#include "data/text_lines.h"

namespace kestrava {

namespace {

bool Separates(char c, CellSeparator separator) {
  switch (separator) {
    case CellSeparator::Tab: return c == '\t';
    case CellSeparator::Semicolon: return c == ';';
    case CellSeparator::Comma: return c == ',';
    case CellSeparator::Blanks: return c == ' ' || c == '\t';
  }
  return false;
}

std::string_view Unquoted(std::string_view cell) {
  cell = TrimBlanks(cell);
  if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') cell = TrimBlanks(cell.substr(1, cell.size() - 2));
  return cell;
}

}  // namespace

CellSeparator SeparatorOf(std::string_view header) noexcept {
  if (header.find('\t') != std::string_view::npos) return CellSeparator::Tab;
  if (header.find(';') != std::string_view::npos) return CellSeparator::Semicolon;
  if (header.find(',') != std::string_view::npos) return CellSeparator::Comma;
  return CellSeparator::Blanks;
}

std::vector<std::string_view> SplitCells(std::string_view line, CellSeparator separator, int lineNumber) {
  std::vector<std::string_view> cells;
  const bool runs = separator == CellSeparator::Blanks;
  std::size_t start = 0;
  bool quoted = false;
  for (std::size_t pos = 0; pos <= line.size(); ++pos) {
    const bool end = pos == line.size();
    if (!end && line[pos] == '"') quoted = !quoted;  // "" inside quotes toggles twice
    if (!end && (quoted || !Separates(line[pos], separator))) continue;
    const std::string_view cell = Unquoted(line.substr(start, pos - start));
    if (!runs || !cell.empty()) {
      if (cells.size() == kMostTableCells)
        RefuseSoundingFile(lineNumber, static_cast<int>(kMostTableCells) + 1,
                           "the line holds more than " + std::to_string(kMostTableCells) +
                               " cells, expected at most " + std::to_string(kMostTableCells));
      cells.push_back(cell);
    }
    start = pos + 1;
  }
  return cells;
}

}  // namespace kestrava
