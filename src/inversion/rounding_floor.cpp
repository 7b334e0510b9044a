/*
 * Counts the digits in a value's shortest scientific text to find its last decimal unit, and
 * scales that unit by the value to get each point's relative rounding error.
 */
#include "inversion/rounding_floor.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace kestrava {

double LastDecimalUnit(double value) {
  std::array<char, 32> text;
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific);
  if (error != std::errc()) return 0;
  // d.ddde+XX: s significant digits and the exponent e leave s - 1 - e decimals.
  const char* const e = std::find(text.data(), end, 'e');
  int digits = 0;
  for (const char* c = text.data(); c != e; ++c) digits += *c >= '0' && *c <= '9';
  int exponent = 0;
  // from_chars accepts a minus sign but no plus, so a plus is stepped over.
  std::from_chars(*(e + 1) == '+' ? e + 2 : e + 1, end, exponent);
  // 13.64 is 1.364e+01: 4 - 1 - 1 = 2 decimals, unit 0.01. 1580 is 1.58e+03: 3 - 1 - 3 = -1,
  // raised to 0, unit 1.
  return std::pow(10.0, -std::max(0, digits - 1 - exponent));
}

std::vector<double> RoundingErrors(const TSoundingData& data) {
  const double uniformDeviation = 1 / std::sqrt(12.0);
  std::vector<double> errors;
  for (int point = 1; point <= data.Count(); ++point) {
    const double measured = std::abs(data.Measured(point));
    // A zero value gets no error instead of a division by 0.
    errors.push_back(measured > 0 ? LastDecimalUnit(measured) / measured * uniformDeviation : 0.0);
  }
  return errors;
}

}  // namespace kestrava
