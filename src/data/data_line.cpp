#include "data/data_line.h"

#include "data/number_format.h"

namespace kestrava {

namespace {

bool IsSeparator(char c) { return c == ' ' || c == ',' || c == '\t'; }

std::string FormatFields(double ab2, double measured, double calculated, bool trailingBlank) {
  std::string line;
  line.reserve(32);
  // The two columns Load reads back keep every digit they were read with, so
  // loading the written text again gives the same data set.
  AppendFixedKeepingDigits(line, ab2, 9, 1);
  line += ' ';
  AppendFixedKeepingDigits(line, measured, 9, 2);
  line += ' ';
  AppendFixed(line, calculated, 9, 2);
  if (trailingBlank) line += ' ';
  return line;
}

}  // namespace

DataLineFields SplitDataLine(std::string_view line) noexcept {
  DataLineFields result;
  std::size_t pos = 0;
  while (result.found < 3) {
    while (pos < line.size() && IsSeparator(line[pos])) ++pos;
    if (pos == line.size()) break;
    const std::size_t start = pos;
    while (pos < line.size() && !IsSeparator(line[pos])) ++pos;
    result.field[static_cast<std::size_t>(result.found++)] = line.substr(start, pos - start);
  }
  return result;
}

std::string FormatDataLine(double ab2, double measured, double calculated) {
  return FormatFields(ab2, measured, calculated, true);
}

std::string FormatDataLineWithoutTrailingBlank(double ab2, double measured, double calculated) {
  return FormatFields(ab2, measured, calculated, false);
}

}  // namespace kestrava
