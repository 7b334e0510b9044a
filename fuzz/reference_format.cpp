#include "reference_format.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace reference {

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<int> Integer(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (!Digit(text[i])) return std::nullopt;
    value = value * 10 + (text[i] - '0');
    if (value > 1LL << 40) value = 1LL << 40;  // far out of range already; stop growing
  }
  if (negative) value = -value;
  if (value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<double> Number(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  int digits = 0, points = 0;
  for (; i < text.size() && (Digit(text[i]) || text[i] == '.'); ++i) (text[i] == '.' ? points : digits)++;
  if (digits == 0 || points > 1) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    int exponentDigits = 0;
    for (; i < text.size() && Digit(text[i]); ++i) ++exponentDigits;
    if (exponentDigits == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  const std::string copy(text);
  errno = 0;
  const double value = std::strtod(copy.c_str(), nullptr);
  if (std::isinf(value)) return std::nullopt;  // overflow (ERANGE with HUGE_VAL)
  return value;  // an underflow still gives the nearest double (or a signed zero)
}

std::vector<std::string> Fields(std::string_view line) {
  std::string s = " " + std::string(line) + " ";
  for (char& c : s)
    if (c == ',' || c == '\t') c = ' ';
  std::vector<std::string> fields;
  std::string current;
  for (std::size_t p = 0; p + 1 < s.size(); ++p) {
    if (s[p] != ' ') current += s[p];
    if (s[p] != ' ' && s[p + 1] == ' ') {
      fields.push_back(current);
      current.clear();
      if (fields.size() == 3) break;
    }
  }
  return fields;
}

Parse DataText(const std::vector<std::string>& lines) {
  Parse result;
  if (lines.empty()) return result;
  const std::optional<int> n = Integer(lines[0]);
  if (!n || *n < 0) return result;
  for (int i = 1; i <= *n; ++i) {
    if (static_cast<std::size_t>(i) >= lines.size()) return {Outcome::LineCount, {}, {}};
    const std::vector<std::string> fields = Fields(lines[static_cast<std::size_t>(i)]);
    if (fields.size() < 3) return {Outcome::Lines, {}, {}};
    const std::optional<double> x = Number(fields[0]);
    if (!x) return {Outcome::AB2, {}, {}};
    const std::optional<double> y = Number(fields[1]);
    if (!y) return {Outcome::RhoApp, {}, {}};
    result.ab2.push_back(*x);
    result.measured.push_back(*y);
  }
  result.outcome = Outcome::Loaded;
  return result;
}

namespace {

std::string Printf(const char* format, int decimals, double value) {
  const int size = std::snprintf(nullptr, 0, format, decimals, value);
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, decimals, value);
  text.pop_back();
  return text;
}

// "%9.<decimals>f" with one more decimal at a time until the text reads back
// to the value (every finite double does by 1100 decimals).
std::string KeptDigits(double value, int decimals) {
  if (!std::isfinite(value)) return Printf("%9.*f", decimals, value);
  for (;; ++decimals) {
    const std::string text = Printf("%9.*f", decimals, value);
    if (std::strtod(text.c_str(), nullptr) == value) return text;
  }
}

}  // namespace

std::string DataLine(double ab2, double measured, double calculated) {
  return KeptDigits(ab2, 1) + " " + KeptDigits(measured, 2) + " " + Printf("%9.*f", 2, calculated) + " ";
}

}  // namespace reference
