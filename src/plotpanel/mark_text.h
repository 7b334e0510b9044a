#pragma once
// The texts of axis marks, in the two number patterns the axes use:
//   "0.##"     at most two decimals, at least one digit before the
//              separator, trailing zeros and a bare separator dropped
//              (100, 2.5, 0.33);
//   "0.##E-0"  one digit before the separator, at most two decimals,
//              then E and the exponent, with a minus sign only when it is
//              negative and no leading zeros (5E-2, 1.23E-2, 1E-1, 0E0).
// The value is first written with 18 significant digits, then rounded at
// the last kept decimal with halves away from zero, the way the number
// formatting of Pascal run-time libraries does it: 0.125 gives 0.13.
// A result that rounds to zero carries no minus sign.

#include <string>
#include <string_view>

namespace kestrava {

enum class MarkPattern {
  kPlain,     // "0.##"
  kExponent,  // "0.##E-0"
};

// `separator` is the decimal separator to write (the user's locale's).
// Infinities and NaN are written INF, -INF and NAN.
std::string FormatMarkText(long double value, MarkPattern pattern, std::string_view separator);

// The decimal separator of the user's locale (QLocale's default), as UTF-8.
std::string LocaleDecimalSeparator();

}  // namespace kestrava
