#pragma once
// Numbers for the text tables: enough digits to read, aligned in columns,
// always with a decimal point whatever the locale.
#include <string>
#include <vector>

#include "data/number_format.h"

namespace kestrava {

// value with `digits` significant digits, trailing zeros kept so table
// columns line up (1.000, 12.35, 0.001235, 12350), scientific below 0.001 and
// from 1e6 on (1.634e-13): never wider than digits + 7 characters, so a
// column of digits + 8 never runs into the next.
inline std::string TableNumber(double value, int digits) {
  return FormatReadable(value, digits, TrailingZeros::Keep);
}

// The digits the tables print: what a sounding determines at best.
inline constexpr int kDigits = 4;

// text right-aligned with blanks in a field of `width`; wider text is kept whole.
std::string PadLeft(const std::string& text, std::size_t width);
// text left-aligned with blanks in a field of `width`.
std::string PadRight(const std::string& text, std::size_t width);

// Rows of cells as right-aligned columns, each as wide as its widest cell
// (the heading's included) and two blanks apart: no cell runs into the next.
std::string AlignedColumns(const std::vector<std::vector<std::string>>& rows);

}  // namespace kestrava
