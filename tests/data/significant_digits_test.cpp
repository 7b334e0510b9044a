// Numbers a user reads back and types again: a fixed count of significant
// digits, a decimal point whatever the locale, no exponent.
#include "data/number_format.h"

#include <gtest/gtest.h>

#include "locale_guard.h"

namespace kestrava {

namespace {

TEST(FormatSignificant, RoundsToFourDigitsWithAPointAndNoExponent) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {12.3456, "12.35"},   {123456, "123500"},  {0.00123456, "0.001235"}, {50, "50"},
      {9.99996, "10"},      {99999, "100000"},   {1.5, "1.5"},             {-2.34567, "-2.346"},
      {0, "0"},             {1e-7, "0.0000001"}, {7.0001, "7"},            {1234.5, "1234"},  // ties to even
      {45.000001, "45"},    {8.125, "8.125"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatSignificant(c.value), c.text) << c.value;
  EXPECT_EQ(FormatSignificant(1.23456, 3), "1.23");
}

TEST(FormatSignificant, KeepsTrailingZerosWhenAskedSoColumnsLineUp) {
  EXPECT_EQ(FormatSignificant(1, 4, TrailingZeros::Keep), "1.000");
  EXPECT_EQ(FormatSignificant(50.004, 4, TrailingZeros::Keep), "50.00");
  EXPECT_EQ(FormatSignificant(9.99996, 4, TrailingZeros::Keep), "10.00");
  EXPECT_EQ(FormatSignificant(123456, 4, TrailingZeros::Keep), "123500");
}

TEST(FormatSignificant, WritesADecimalPointUnderADecimalCommaLocale) {
  DecimalCommaLocale comma;
  EXPECT_EQ(FormatSignificant(12.3456), "12.35");
  EXPECT_EQ(FormatSignificant(0.5), "0.5");
}

}  // namespace

}  // namespace kestrava
