#include "cli/number_columns.h"

#include <algorithm>
#include <cmath>

#include "data/number_format.h"

namespace kestrava {

namespace {
constexpr int kMaxDecimals = 12;
}

std::string FormatSignificant(double value, int digits) {
  // Zero (and a value that is not finite) has no magnitude to count digits from.
  if (value == 0 || !std::isfinite(value)) return FormatFixed(value, 0, 0);
  const int decimals = digits - 1 - static_cast<int>(std::floor(std::log10(std::fabs(value))));
  return FormatFixed(value, 0, std::clamp(decimals, 0, kMaxDecimals));
}

std::string PadLeft(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string PadRight(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

}  // namespace kestrava
