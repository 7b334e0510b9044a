#include "data/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

void AppendFixed(std::string& out, double value, int width, int precision) {
  // The widest finite double in fixed notation: 309 integer digits, the sign
  // and the point, plus the decimals.
  char buffer[320 + 64];
  if (precision < 0) precision = 0;
  if (precision > 64) precision = 64;
  char* end = buffer;
  if (std::isfinite(value)) {
    end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision).ptr;
  } else {
    // What printf writes; finite data never gets here.
    const std::string_view text = std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan")
                                                    : (value < 0 ? "-inf" : "inf");
    end = std::copy(text.begin(), text.end(), buffer);
  }
  const int length = static_cast<int>(end - buffer);
  if (length < width) out.append(static_cast<std::size_t>(width - length), ' ');
  out.append(buffer, end);
}

std::string FormatFixed(double value, int width, int precision) {
  std::string out;
  AppendFixed(out, value, width, precision);
  return out;
}
