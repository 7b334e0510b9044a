#include "data/table_header.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/sounding_refusal.h"

namespace kestrava {

namespace {

struct Spelling {
  std::string_view key;  // as NameKey leaves it
  SoundingColumn column;
};

constexpr Spelling kSpellings[] = {
    {"ab2", SoundingColumn::AB2},
    {"a", SoundingColumn::WennerA},
    {"rhoa", SoundingColumn::Rhoa},
    {"rhoapp", SoundingColumn::Rhoa},
    {"appres", SoundingColumn::Rhoa},
    {"apparentresistivity", SoundingColumn::Rhoa},
    {"mn2", SoundingColumn::MN2},
    {"err", SoundingColumn::ErrorPercent},
    {"error", SoundingColumn::ErrorPercent},
    {"use", SoundingColumn::Use},
    {"used", SoundingColumn::Use},
};

constexpr const char* kExpectedHeader =
    "expected the number of data, or a header naming the AB/2 (or Wenner a) and rhoa columns";

bool IsAsciiLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The letters and digits of a name outside brackets, in lower case.
std::string NameKey(std::string_view name) {
  std::string key;
  int depth = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '(' || c == '[') {
      ++depth;
    } else if (c == ')' || c == ']') {
      depth = std::max(0, depth - 1);
    } else if (depth > 0) {
      continue;
    } else if (name.substr(i, 2) == "\xCF\x81" || name.substr(i, 2) == "\xCE\xA1") {
      key += "rho";
      ++i;
    } else if (IsAsciiLetterOrDigit(c)) {
      key += AsciiLower(c);
    }
  }
  return key;
}

int OpenBrackets(std::string_view text) {
  int depth = 0;
  for (const char c : text) {
    if (c == '(' || c == '[') ++depth;
    if (c == ')' || c == ']') depth = std::max(0, depth - 1);
  }
  return depth;
}

// With blanks between the names, "AB/2 (m)" comes as two cells and "rhoa
// (ohm m)" as three: a cell that opens a bracket, continues an open one or is
// a lone '%' belongs to the name before it.
std::vector<std::string_view> HeaderNames(std::string_view header, CellSeparator separator) {
  std::vector<std::string_view> cells = SplitCells(header, separator);
  if (separator != CellSeparator::Blanks) return cells;
  std::vector<std::string_view> names;
  for (const std::string_view cell : cells) {
    const bool unit = cell.front() == '(' || cell.front() == '[' || cell == "%";
    if (names.empty() || !(unit || OpenBrackets(names.back()) > 0)) {
      names.push_back(cell);
      continue;
    }
    const char* first = names.back().data();
    names.back() = std::string_view(first, static_cast<std::size_t>(cell.data() + cell.size() - first));
  }
  return names;
}

const char* ArrayName(ElectrodeArray array) { return array == ElectrodeArray::Wenner ? "Wenner" : "Schlumberger"; }

std::string Column(std::size_t cell) { return "column " + std::to_string(cell + 1); }

void CheckColumns(const TableLayout& layout, int lineNumber) {
  const auto& ab2 = layout.CellOf(SoundingColumn::AB2);
  const auto& a = layout.CellOf(SoundingColumn::WennerA);
  const auto& mn2 = layout.CellOf(SoundingColumn::MN2);
  if (ab2 && a)
    RefuseSoundingFile(lineNumber, static_cast<int>(std::max(*ab2, *a)) + 1,
                       "the header names both AB/2 (" + Column(*ab2) + ") and a (" + Column(*a) +
                           "); expected one of them: AB/2 for a Schlumberger sounding, a for a Wenner sounding");
  if (!ab2 && !a) RefuseSoundingFile(lineNumber, 0, std::string("the header names no AB/2 column; ") + kExpectedHeader);
  if (!layout.CellOf(SoundingColumn::Rhoa))
    RefuseSoundingFile(lineNumber, 0, std::string("the header names no rhoa column; ") + kExpectedHeader);
  if (a && mn2)
    RefuseSoundingFile(lineNumber, static_cast<int>(*mn2) + 1,
                       "the header names MN/2 beside the Wenner spacing a; expected no MN/2 column in a Wenner "
                       "table (its MN/2 is a / 2)");
}

}  // namespace

const char* ColumnName(SoundingColumn column) noexcept {
  switch (column) {
    case SoundingColumn::AB2: return "AB/2";
    case SoundingColumn::WennerA: return "a";
    case SoundingColumn::Rhoa: return "rhoa";
    case SoundingColumn::MN2: return "MN/2";
    case SoundingColumn::ErrorPercent: return "err";
    case SoundingColumn::Use: return "use";
  }
  return "";
}

std::optional<SoundingColumn> ColumnNamed(std::string_view cell) {
  const std::string key = NameKey(cell);
  for (const Spelling& spelling : kSpellings)
    if (key == spelling.key) return spelling.column;
  return std::nullopt;
}

TableLayout ReadTableHeader(std::string_view header, int lineNumber, std::optional<ElectrodeArray> asked) {
  TableLayout layout;
  layout.separator = SeparatorOf(header);
  const std::vector<std::string_view> names = HeaderNames(header, layout.separator);
  layout.width = names.size();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::optional<SoundingColumn> column = ColumnNamed(names[i]);
    if (!column) continue;
    std::optional<std::size_t>& cell = layout.cell[static_cast<std::size_t>(*column)];
    if (cell)
      RefuseSoundingFile(lineNumber, static_cast<int>(i) + 1,
                         std::string("the header names ") + ColumnName(*column) + " twice, in " + Column(*cell) +
                             " and " + Column(i) + "; expected each column once");
    cell = i;
  }
  CheckColumns(layout, lineNumber);

  const bool wenner = layout.CellOf(SoundingColumn::WennerA).has_value();
  layout.array = wenner ? ElectrodeArray::Wenner : ElectrodeArray::Schlumberger;
  if (asked && *asked != layout.array) {
    const SoundingColumn spacing = wenner ? SoundingColumn::WennerA : SoundingColumn::AB2;
    RefuseSoundingFile(lineNumber, static_cast<int>(*layout.CellOf(spacing)) + 1,
                       std::string("the ") + ColumnName(spacing) + " column makes this a " + ArrayName(layout.array) +
                           " sounding; expected a " + ArrayName(*asked) + " sounding, as asked for");
  }
  return layout;
}

}  // namespace kestrava
