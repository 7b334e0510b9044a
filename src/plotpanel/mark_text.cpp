#include "plotpanel/mark_text.h"

#include <QLocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kestrava {

namespace {

constexpr int kSignificantDigits = 18;

// A value as decimal digits d1 d2 … d18 and an exponent: value = 0.d1d2… · 10^(exponent + 1),
// that is, d1 stands for 10^exponent.
struct Decimal {
  bool negative = false;
  std::string digits;  // kSignificantDigits digits, no leading zero unless the value is 0
  int exponent = 0;
};

Decimal ToDecimal(long double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*Le", kSignificantDigits - 1, value);
  Decimal d;
  const char* p = buffer;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; *p != '\0' && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.digits += *p;
  if (*p == 'e') d.exponent = std::atoi(p + 1);
  return d;
}

// Keeps the first `keep` digits, rounding halves away from zero. A carry out
// of the first digit makes the result "1" followed by zeros one decade up.
// keep may be 0 or negative: then everything rounds to 0 or to one unit of
// the kept position.
void RoundDigits(Decimal& d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) return;
  const bool up = keep >= 0 && d.digits[static_cast<std::size_t>(keep)] >= '5';
  if (keep <= 0) {
    // Nothing kept: the value is below half a unit of the kept position
    // unless it is at least half (keep == 0 with a first digit of 5 or more).
    if (up) {
      d.digits = "1";
      d.exponent += 1;
    } else {
      d.digits = "0";
    }
    return;
  }
  d.digits.resize(static_cast<std::size_t>(keep));
  if (!up) return;
  int i = keep - 1;
  while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
  if (i >= 0) {
    ++d.digits[static_cast<std::size_t>(i)];
  } else {
    d.digits.insert(d.digits.begin(), '1');
    d.digits.pop_back();
    d.exponent += 1;
  }
}

bool AllZero(const std::string& digits) { return digits.find_first_not_of('0') == std::string::npos; }

void DropTrailingZeros(std::string& decimals) {
  const auto last = decimals.find_last_not_of('0');
  decimals.erase(last == std::string::npos ? 0 : last + 1);
}

std::string Plain(Decimal d, std::string_view separator) {
  // Two decimals: keep the digits down to the 10^-2 position.
  RoundDigits(d, d.exponent + 1 + 2);
  if (AllZero(d.digits)) return "0";
  std::string whole, decimals;
  for (int position = std::max(d.exponent, 0); position >= -2; --position) {
    const int index = d.exponent - position;
    const char digit =
        index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(index)] : '0';
    (position >= 0 ? whole : decimals) += digit;
  }
  DropTrailingZeros(decimals);
  std::string text = d.negative ? "-" : "";
  text += whole;
  if (!decimals.empty()) text.append(separator).append(decimals);
  return text;
}

std::string Exponent(Decimal d, std::string_view separator) {
  if (AllZero(d.digits)) return "0E0";
  RoundDigits(d, 3);  // one digit before the separator, two after it
  std::string decimals = d.digits.substr(1);
  DropTrailingZeros(decimals);
  std::string text = d.negative ? "-" : "";
  text += d.digits[0];
  if (!decimals.empty()) text.append(separator).append(decimals);
  text += 'E';
  text += std::to_string(d.exponent);  // "-" only for a negative exponent, no leading zeros
  return text;
}

}  // namespace

std::string FormatMarkText(long double value, MarkPattern pattern, std::string_view separator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  const Decimal d = ToDecimal(value);
  return pattern == MarkPattern::kPlain ? Plain(d, separator) : Exponent(d, separator);
}

std::string LocaleDecimalSeparator() { return QLocale().decimalPoint().toStdString(); }

}  // namespace kestrava
