#pragma once
// Numbers for the text tables: enough digits to read, aligned in columns,
// always with a decimal point whatever the locale.
#include <string>

#include "data/number_format.h"

namespace kestrava {

// value with `digits` significant digits in fixed notation, trailing zeros
// kept so table columns line up (1.000, 12.35, 0.001235, 12346).
inline std::string TableNumber(double value, int digits) {
  return FormatSignificant(value, digits, TrailingZeros::Keep);
}

// text right-aligned with blanks in a field of `width`; wider text is kept whole.
std::string PadLeft(const std::string& text, std::size_t width);
// text left-aligned with blanks in a field of `width`.
std::string PadRight(const std::string& text, std::size_t width);

}  // namespace kestrava
