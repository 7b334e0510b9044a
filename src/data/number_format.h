#pragma once
// C-style fixed-point formatting ("%9.2f" and the like) that ignores the
// process locale: the point is always the decimal separator.
#include <string>

namespace kestrava {

// Appends value with `precision` decimals, right-aligned with blanks in a
// field of `width` characters; a wider result is not cut, exactly as printf
// does. Rounding is that of printf: the exact binary value, ties to even.
void AppendFixed(std::string& out, double value, int width, int precision);

std::string FormatFixed(double value, int width, int precision);

}  // namespace kestrava
