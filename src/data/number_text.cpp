#include "data/number_text.h"

#include <charconv>
#include <cstdint>
#include <system_error>

namespace kestrava {

namespace {

std::size_t SkipDigits(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos;
}

// The decimal exponent of the leading significant digit of a validated,
// non-zero number: 2 for "123.4", -3 for "0.00123e0", 0 for "1e0". The written
// exponent saturates, so the estimate cannot overflow however many digits it has.
std::int64_t LeadingDigitExponent(std::string_view mantissa, std::string_view exponent) {
  constexpr std::int64_t kSaturation = 1'000'000'000;
  std::int64_t written = 0;
  bool negative = false;
  for (const char c : exponent) {
    if (c == '-') negative = true;
    if (IsDigit(c) && written < kSaturation) written = written * 10 + (c - '0');
  }
  if (negative) written = -written;

  const std::size_t point = mantissa.find('.');
  const std::size_t integerDigits = point == std::string_view::npos ? mantissa.size() : point;
  std::int64_t position = static_cast<std::int64_t>(integerDigits);
  for (const char c : mantissa) {
    if (c == '.') continue;
    --position;
    if (c != '0') break;
  }
  return position + written;
}

}  // namespace

std::optional<int> TextToInteger(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  const std::size_t digitsStart = pos;
  pos = SkipDigits(text, pos);
  if (pos == digitsStart || pos != text.size()) return std::nullopt;

  // from_chars reads the minus sign itself, which keeps INT_MIN in range.
  const char* first = text.data() + digitsStart - (negative ? 1 : 0);
  int value = 0;
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> TextToNumber(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);

  std::size_t pos = 0;
  bool negative = false;
  if (text[pos] == '+' || text[pos] == '-') negative = text[pos++] == '-';
  const std::size_t mantissaStart = pos;
  const std::size_t integerEnd = SkipDigits(text, pos);
  std::size_t mantissaEnd = integerEnd;
  bool anyDigit = integerEnd > pos;
  if (mantissaEnd < text.size() && text[mantissaEnd] == '.') {
    const std::size_t fractionEnd = SkipDigits(text, mantissaEnd + 1);
    anyDigit = anyDigit || fractionEnd > mantissaEnd + 1;
    mantissaEnd = fractionEnd;
  }
  if (!anyDigit) return std::nullopt;
  pos = mantissaEnd;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    std::size_t digits = pos + 1;
    if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) ++digits;
    const std::size_t exponentEnd = SkipDigits(text, digits);
    if (exponentEnd == digits) return std::nullopt;
    pos = exponentEnd;
  }
  if (pos != text.size()) return std::nullopt;

  // The grammar is checked; from_chars does the correctly rounded conversion.
  // It takes a minus sign but not a plus sign.
  const char* begin = text.data() + mantissaStart - (negative ? 1 : 0);
  double value = 0.0;
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
  if (error == std::errc() && end == text.data() + text.size()) return value;
  if (error != std::errc::result_out_of_range) return std::nullopt;
  const std::string_view mantissa = text.substr(mantissaStart, mantissaEnd - mantissaStart);
  const std::string_view exponent = text.substr(mantissaEnd);
  if (LeadingDigitExponent(mantissa, exponent) >= 0) return std::nullopt;  // too large
  return negative ? -0.0 : 0.0;  // too small: underflows to zero
}

}  // namespace kestrava
