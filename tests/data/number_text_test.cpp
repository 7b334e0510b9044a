#include "data/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <optional>
#include <string>

#include "locale_guard.h"

namespace kestrava {

namespace {

struct IntegerCase {
  const char* text;
  std::optional<int> expected;
};

const IntegerCase kIntegerCases[] = {
    {"26", 26},
    {"0", 0},
    {"  \t 42", 42},
    {"+7", 7},
    {"-1", -1},
    {"007", 7},
    {"2147483647", 2147483647},
    {"-2147483648", std::numeric_limits<int>::min()},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"+", std::nullopt},
    {"26 ", std::nullopt},  // nothing may follow the digits
    {"26\t", std::nullopt},
    {"- 5", std::nullopt},
    {"--5", std::nullopt},
    {"5.0", std::nullopt},
    {"1e3", std::nullopt},
    {"0x1A", std::nullopt},
    {"26\r", std::nullopt},
};

TEST(TextToInteger, AcceptsOnlyAnOptionallyIndentedSignedDecimalInt32) {
  for (const IntegerCase& c : kIntegerCases)
    EXPECT_EQ(TextToInteger(c.text), c.expected) << '"' << c.text << '"';
}

struct NumberCase {
  const char* text;
  std::optional<double> expected;
};

const NumberCase kNumberCases[] = {
    {"49.24", 49.24},
    {"  50  ", 50.0},
    {"+1.5", 1.5},
    {"-0.25", -0.25},
    {"5.", 5.0},
    {".5", 0.5},
    {"1e3", 1000.0},
    {"1E+3", 1000.0},
    {"2.5e-2", 0.025},
    {"0", 0.0},
    {"99999", 99999.0},
    {"1.7976931348623157e308", std::numeric_limits<double>::max()},
    {"4.9e-324", std::numeric_limits<double>::denorm_min()},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {".", std::nullopt},
    {"-", std::nullopt},
    {"e5", std::nullopt},
    {"1e", std::nullopt},
    {"1e+", std::nullopt},
    {"1.2.3", std::nullopt},
    {"5,5", std::nullopt},  // a comma is never a decimal separator
    {"1 000", std::nullopt},
    {"\t5", std::nullopt},  // only blanks are trimmed
    {"12a", std::nullopt},
    {"0x10", std::nullopt},
    {"inf", std::nullopt},
    {"nan", std::nullopt},
    {"1.8e308", std::nullopt},  // beyond the largest double
    {"-1e400", std::nullopt},
    {"123456789e99999999999999999999", std::nullopt},
};

TEST(TextToNumber, AcceptsTheDecimalGrammarAndRejectsEverythingElse) {
  for (const NumberCase& c : kNumberCases)
    EXPECT_EQ(TextToNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextToNumber, RoundsToTheNearestDoubleLikeTheCompiler) {
  EXPECT_EQ(TextToNumber("0.1"), 0.1);
  EXPECT_EQ(TextToNumber("316227.76239057473"), 316227.76239057473);
  EXPECT_EQ(TextToNumber("1.25892541179417"), 1.25892541179417);
  const std::string longMantissa = "0." + std::string(400, '0') + "1e401";
  EXPECT_EQ(TextToNumber(longMantissa), 1.0);
}

TEST(TextToNumber, TurnsMagnitudesBelowTheSmallestSubnormalIntoSignedZero) {
  for (const char* text : {"1e-400", "0.00000001e-320", "1e-99999999999999999999"}) {
    const std::optional<double> value = TextToNumber(text);
    ASSERT_TRUE(value) << text;
    EXPECT_EQ(*value, 0.0) << text;
    EXPECT_FALSE(std::signbit(*value)) << text;
  }
  const std::optional<double> negative = TextToNumber("-1e-400");
  ASSERT_TRUE(negative);
  EXPECT_TRUE(*negative == 0.0 && std::signbit(*negative));
  EXPECT_EQ(TextToNumber("1e-310"), 1e-310);  // subnormal, still representable
}

TEST(TextToNumber, IgnoresADecimalCommaLocale) {
  DecimalCommaLocale locale;
  if (!locale.CLocaleActive()) std::cout << "note: no decimal-comma C locale; checking the C++ locale only\n";
  EXPECT_EQ(TextToNumber("49.24"), 49.24);
  EXPECT_EQ(TextToNumber("1.5e3"), 1500.0);
  EXPECT_EQ(TextToNumber("49,24"), std::nullopt);
  EXPECT_EQ(TextToNumber("1.000"), 1.0);
  EXPECT_EQ(TextToInteger("1.000"), std::nullopt);
  EXPECT_EQ(TextToInteger(" -26"), -26);
}

}  // namespace

}  // namespace kestrava
