#include "data/number_format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kestrava {

namespace {

constexpr std::uint64_t kPowersOfTen[] = {1, 10, 100, 1000};
constexpr int kFastPrecisionLimit = 3;
constexpr double kFastMagnitudeLimit = 9007199254740992.0;  // 2^53

// |value| * 10^precision rounded to the nearest integer, ties to even, from
// the exact binary value, for |value| < 2^53 and precision <= 3: the integer
// printf's "%.<precision>f" shows without its point. Exact because the
// 53-bit mantissa times 1000 still fits 64 bits and the power-of-two scale is
// a shift whose remainder decides the rounding.
std::uint64_t ScaledAndRounded(double magnitude, int precision) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biasedExponent = static_cast<int>(bits >> 52);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int exponent = -1074;  // subnormal
  if (biasedExponent != 0) {
    mantissa |= std::uint64_t{1} << 52;
    exponent = biasedExponent - 1075;
  }
  // magnitude = mantissa * 2^exponent with exponent <= 0 below 2^53.
  const std::uint64_t scaled = mantissa * kPowersOfTen[precision];
  const int shift = -exponent;
  if (shift == 0) return scaled;
  if (shift >= 64) return 0;  // scaled < 2^63, so the value is below one half
  std::uint64_t quotient = scaled >> shift;
  const std::uint64_t remainder = scaled & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (remainder > half || (remainder == half && (quotient & 1) != 0)) ++quotient;
  return quotient;
}

// "1.634e-07" -> "1.634e-7", "1e+300" -> "1e300": the exponent as a reader
// writes it.
std::string ShortExponent(std::string_view scientific) {
  const std::size_t e = scientific.find('e');
  if (e == std::string_view::npos) return std::string(scientific);
  std::string text(scientific.substr(0, e + 1));
  std::string_view exponent = scientific.substr(e + 1);
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
    if (exponent[0] == '-') text += '-';
    exponent.remove_prefix(1);
  }
  while (exponent.size() > 1 && exponent[0] == '0') exponent.remove_prefix(1);
  return text.append(exponent);
}

// Whether text, blanks before it aside, reads back to exactly value.
bool ReadsBackAs(std::string_view text, double value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  double read = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
  return error == std::errc() && end == text.data() + text.size() && read == value;
}

// The decimals of the shortest fixed text that reads back to value: no text
// with fewer decimals can.
int ShortestDecimals(double value) {
  char buffer[400];  // a subnormal's shortest fixed text has some 330 characters
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t point = text.find('.');
  return point == std::string_view::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

// value with `decimals` decimals, rounded as printf rounds, right-aligned in
// `width`; for any count of decimals (AppendFixed stops at 64).
std::string FixedText(double value, int width, int decimals) {
  std::string text(330 + static_cast<std::size_t>(decimals), '\0');
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals).ptr;
  text.resize(static_cast<std::size_t>(end - text.data()));
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

char* WriteFixed(char* first, char* last, double value, int precision) {
  if (!std::isfinite(value)) {
    // What printf writes; finite data never gets here.
    const std::string_view text = std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan")
                                                    : (value < 0 ? "-inf" : "inf");
    return std::copy(text.begin(), text.end(), first);
  }
  if (precision > kFastPrecisionLimit || std::fabs(value) >= kFastMagnitudeLimit)
    return std::to_chars(first, last, value, std::chars_format::fixed, precision).ptr;

  const std::uint64_t scaled = ScaledAndRounded(std::fabs(value), precision);
  const std::uint64_t unit = kPowersOfTen[precision];
  char* out = first;
  if (std::signbit(value)) *out++ = '-';  // printf keeps the sign of -0.004 as "-0.00"
  out = std::to_chars(out, last, scaled / unit).ptr;
  if (precision > 0) {
    *out++ = '.';
    std::uint64_t fraction = scaled % unit;
    for (int digit = precision - 1; digit >= 0; --digit) {
      out[digit] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    out += precision;
  }
  return out;
}

}  // namespace

void AppendFixed(std::string& out, double value, int width, int precision) {
  // The widest finite double in fixed notation: 309 integer digits, the sign
  // and the point, plus the decimals.
  char buffer[320 + 64];
  precision = std::clamp(precision, 0, 64);
  char* const end = WriteFixed(buffer, buffer + sizeof buffer, value, precision);
  const int length = static_cast<int>(end - buffer);
  if (length < width) out.append(static_cast<std::size_t>(width - length), ' ');
  out.append(buffer, end);
}

std::string FormatFixed(double value, int width, int precision) {
  std::string out;
  AppendFixed(out, value, width, precision);
  return out;
}

std::string FormatSignificant(double value, int digits, TrailingZeros zeros) {
  if (digits < 1 || digits > 17) throw std::invalid_argument("digits out of range");
  if (value == 0) return "0";
  // The scientific form rounds correctly to the digits asked for; its
  // exponent then says how many decimals the plain form needs.
  char scientific[64];
  const auto sci = std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific,
                                 digits - 1);
  if (sci.ec != std::errc()) throw std::invalid_argument("value cannot be formatted");
  const std::string_view text(scientific, static_cast<std::size_t>(sci.ptr - scientific));
  const std::size_t e = text.find('e');
  const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  double rounded = 0;
  std::from_chars(scientific, sci.ptr, rounded);
  const int decimals = std::max(0, digits - 1 - exponent);
  char plain[400];
  const auto fixed = std::to_chars(plain, plain + sizeof plain, rounded, std::chars_format::fixed, decimals);
  if (fixed.ec != std::errc()) throw std::invalid_argument("value cannot be formatted");
  std::string result(plain, fixed.ptr);
  if (zeros == TrailingZeros::Drop && result.find('.') != std::string::npos) {
    result.erase(result.find_last_not_of('0') + 1);
    if (result.back() == '.') result.pop_back();
  }
  return result;
}

std::string FormatReadable(double value, int digits, TrailingZeros zeros) {
  if (digits < 1 || digits > 17) throw std::invalid_argument("digits out of range");
  if (value == 0) return "0";
  char scientific[64];
  const auto end = std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific,
                                 digits - 1);
  if (end.ec != std::errc()) throw std::invalid_argument("value cannot be formatted");
  const std::string_view text(scientific, static_cast<std::size_t>(end.ptr - scientific));
  const std::size_t e = text.find('e');
  if (e == std::string_view::npos) return std::string(text);  // inf, nan
  // The exponent after rounding decides, so 999999.7 is written 1.000e6.
  const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  if (exponent >= -3 && exponent < 6) return FormatSignificant(value, digits, zeros);
  std::string mantissa(text.substr(0, e));
  if (zeros == TrailingZeros::Drop && mantissa.find('.') != std::string::npos) {
    mantissa.erase(mantissa.find_last_not_of('0') + 1);
    if (mantissa.back() == '.') mantissa.pop_back();
  }
  return ShortExponent(mantissa + std::string(text.substr(e)));
}

std::string FormatAllDigits(double value) {
  char buffer[400];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
  const std::string plain(buffer, end);
  constexpr std::size_t kWidestPlain = 12;
  if (plain.size() <= kWidestPlain) return plain;
  end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
  std::string scientific = ShortExponent(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
  // A spacing of 17 digits reads better as it is than as "1.4677992676220695e0":
  // the exponent only earns its place where it makes the text shorter.
  return scientific.size() < plain.size() ? scientific : plain;
}

void AppendFixedKeepingDigits(std::string& out, double value, int width, int decimals) {
  const std::size_t start = out.size();
  AppendFixed(out, value, width, decimals);
  if (!std::isfinite(value) || ReadsBackAs(std::string_view(out).substr(start), value)) return;
  out.resize(start);
  // Fewer decimals than the shortest text has cannot read back; that many
  // nearly always do, as printf rounds them.
  for (int d = std::max(decimals + 1, ShortestDecimals(value));; ++d) {
    const std::string text = FixedText(value, width, d);
    if (ReadsBackAs(text, value)) {
      out += text;
      return;
    }
  }
}

}  // namespace kestrava
