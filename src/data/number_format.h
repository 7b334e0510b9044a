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

enum class TrailingZeros { Keep, Drop };

// value rounded to `digits` significant digits (1 ... 17), written with a
// decimal point whatever the locale and without an exponent: 12.3456 ->
// "12.35", 123456 -> "123500", 0.00123456 -> "0.001235". Drop removes zeros
// after the point ("50", not "50.00"), for texts a user reads back; Keep
// leaves them, so the digits line up in tables. value must be finite.
std::string FormatSignificant(double value, int digits = 4, TrailingZeros zeros = TrailingZeros::Drop);

}  // namespace kestrava
