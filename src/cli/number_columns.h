#pragma once
// Numbers for the text tables: enough digits to read, aligned in columns,
// always with a decimal point whatever the locale.
#include <string>

namespace kestrava {

// value with `digits` significant digits in fixed notation (12.35, 0.001235,
// 12346), never fewer decimals than 0 nor more than 12.
std::string FormatSignificant(double value, int digits);

// text right-aligned with blanks in a field of `width`; wider text is kept whole.
std::string PadLeft(const std::string& text, std::size_t width);
// text left-aligned with blanks in a field of `width`.
std::string PadRight(const std::string& text, std::size_t width);

}  // namespace kestrava
