#pragma once
// Text to integer and text to number, the two conversions every reader of
// user text goes through. Both ignore the process locale: the point is always
// the decimal separator, and a comma is never part of a number.
#include <optional>
#include <string_view>

namespace kestrava {

// '0' to '9' only, whatever the locale (std::isdigit follows it).
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal integer, optionally preceded by blanks or tabs and a sign ('+' or
// '-'), with nothing after the digits (not even a blank). Empty when the text
// does not have that form or the value does not fit a 32-bit signed integer.
std::optional<int> TextToInteger(std::string_view text);

// Surrounding blanks ignored; the rest an optional sign, digits with at most
// one decimal point (at least one digit in all) and an optional exponent (E or
// e, an optional sign, at least one digit). Converted to the nearest double.
// Empty when the text does not have that form or the magnitude is beyond the
// largest double. A magnitude below the smallest subnormal is not out of
// range: it converts to zero with its sign, as an underflowing computation
// would give.
std::optional<double> TextToNumber(std::string_view text);

}  // namespace kestrava
