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

// value rounded to `digits` significant digits (1 ... 17) in a form a reader
// cannot misjudge by its length: plain from 0.001 to below 1e6, as
// FormatSignificant writes it ("9.739", "0.001634", "123500"), scientific
// outside that range with the exponent written short ("1.634e-13",
// "2.5e300"), so no value is wider than digits + 7 characters. Zero is "0".
// value must be finite.
std::string FormatReadable(double value, int digits, TrailingZeros zeros = TrailingZeros::Drop);

// Every digit value holds: the shortest text that reads back to value, plain
// while that is at most 12 characters long ("9.787", "0.25", "1580") or no
// longer than in scientific notation ("1.4677992676220695"), scientific where
// that is shorter ("1.2345678e-7", "1e300"). value must be finite.
std::string FormatAllDigits(double value);

// Appends value as AppendFixed(out, value, width, decimals) does when that
// text reads back to value exactly; otherwise with the fewest further
// decimals that do (9.787 with 1 decimal asked for gives "9.787"). Values
// that are not finite get `decimals`.
void AppendFixedKeepingDigits(std::string& out, double value, int width, int decimals);

}  // namespace kestrava
