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

// Misfits and table values: never so long that a reader misjudges them or
// that they run into the next column.
TEST(FormatReadable, IsPlainFromAThousandthToBelowAMillionAndScientificOutside) {
  const struct {
    double value;
    int digits;
    TrailingZeros zeros;
    const char* text;
  } cases[] = {
      {9.7394, 4, TrailingZeros::Keep, "9.739"},
      {1.634e-13, 4, TrailingZeros::Keep, "1.634e-13"},
      {0.001, 4, TrailingZeros::Keep, "0.001000"},
      {0.00099996, 4, TrailingZeros::Keep, "0.001000"},  // rounds up into the plain range
      {0.000999, 4, TrailingZeros::Keep, "9.990e-4"},
      {999999.7, 4, TrailingZeros::Keep, "1.000e6"},
      {123456, 4, TrailingZeros::Keep, "123500"},
      {-2.5e300, 4, TrailingZeros::Drop, "-2.5e300"},
      {1e-13, 2, TrailingZeros::Drop, "1e-13"},
      {0.5, 2, TrailingZeros::Drop, "0.5"},
      {0, 4, TrailingZeros::Keep, "0"},
      {1.7976931348623157e308, 4, TrailingZeros::Keep, "1.798e308"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatReadable(c.value, c.digits, c.zeros), c.text) << c.value;
}

TEST(FormatAllDigits, WritesTheShortestTextThatReadsBack) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {9.787, "9.787"}, {0.25, "0.25"},   {5, "5"},           {1580, "1580"},      {100000, "100000"},
      {1e300, "1e300"}, {-0.001, "-0.001"}, {1.2345678e-7, "1.2345678e-7"}, {1234567890.5, "1234567890.5"}, {123456789012.5, "123456789012.5"},
      {1.4677992676220695, "1.4677992676220695"}, {1.234567890123e21, "1.234567890123e21"},
      {0, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatAllDigits(c.value), c.text) << c.value;
}

TEST(FormatSignificant, WritesADecimalPointUnderADecimalCommaLocale) {
  DecimalCommaLocale comma;
  EXPECT_EQ(FormatSignificant(12.3456), "12.35");
  EXPECT_EQ(FormatSignificant(0.5), "0.5");
}

}  // namespace

}  // namespace kestrava
