#include "data/data_line.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "data/number_format.h"
#include "locale_guard.h"

namespace kestrava {

namespace {

struct SplitCase {
  const char* line;
  int found;
  std::vector<std::string> fields;
};

const SplitCase kSplitCases[] = {
    {"      5.0     49.24      0.00 ", 3, {"5.0", "49.24", "0.00"}},
    {"5.0 49.24 0.00", 3, {"5.0", "49.24", "0.00"}},
    {"5.0,49.24,0.00", 3, {"5.0", "49.24", "0.00"}},
    {"5.0\t49.24\t0.00", 3, {"5.0", "49.24", "0.00"}},
    {" ,\t5.0 ,, \t49.24\t, 0.00 ,", 3, {"5.0", "49.24", "0.00"}},
    {"5.0 49.24 x 4th 5th", 3, {"5.0", "49.24", "x"}},
    {"5.0;49.24;0.00", 1, {"5.0;49.24;0.00"}},
    {"5,5 49,2 0,0", 3, {"5", "5", "49"}},  // decimal commas split numbers
    {"5.0 49.24", 2, {"5.0", "49.24"}},
    {"", 0, {}},
    {" \t, ", 0, {}},
    {"a\rb c\x01 d\r", 3, {"a\rb", "c\x01", "d\r"}},  // control characters belong to fields
};

TEST(SplitDataLine, SplitsAtRunsOfBlanksCommasAndTabsAndKeepsTheFirstThreeFields) {
  for (const SplitCase& c : kSplitCases) {
    const DataLineFields split = SplitDataLine(c.line);
    EXPECT_EQ(split.found, c.found) << '"' << c.line << '"';
    for (std::size_t i = 0; i < 3; ++i) {
      const std::string expected = i < c.fields.size() ? c.fields[i] : "";
      EXPECT_EQ(split.field[i], expected) << '"' << c.line << "\" field " << i + 1;
    }
  }
}

// printf in the C locale is the reference for every width and precision used.
std::string Printf(const char* format, double value) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

const double kFormatValues[] = {
    0.0, -0.0, 5.0, 49.24, 44.7, 1580.0, 99999.0, -5.0, -0.004, -0.005, -49.245,
    0.05, 0.15, 0.25, 0.35, 0.125, 0.375, 2.675, 1.005, 0.045,  // ties and near-ties
    123456789.125, 1e9, 1e15 + 0.3, 1e22, 1e300, -1.7976931348623157e308,
    std::numeric_limits<double>::denorm_min(), 4.35, 18.029982983, 71.51114613,
    std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
};

TEST(FormatFixed, MatchesPrintfInTheCLocaleIncludingRoundingSignAndOverwideValues) {
  const struct {
    const char* format;
    int width;
    int precision;
  } formats[] = {{"%9.1f", 9, 1}, {"%9.2f", 9, 2}, {"%.0f", 0, 0}, {"%3.4f", 3, 4}, {"%12.6f", 12, 6}};
  std::setlocale(LC_ALL, "C");
  for (const auto& f : formats)
    for (const double value : kFormatValues)
      EXPECT_EQ(FormatFixed(value, f.width, f.precision), Printf(f.format, value)) << f.format << ' ' << value;
}

// Many values, with ties and the doubles next to them, in every magnitude the
// fast integer path handles and beyond it.
std::vector<double> ManyValues() {
  std::mt19937_64 random(20240611);
  std::vector<double> values;
  for (int i = 0; i < 20000; ++i) {
    const double magnitude = std::pow(10.0, std::uniform_real_distribution<double>(-6, 17)(random));
    values.push_back(i % 2 ? magnitude : -magnitude);
  }
  for (int k = 0; k < 4000; ++k)
    for (const double scale : {2.0, 20.0, 200.0, 2000.0}) {
      const double tie = (2 * k + 1) / scale;
      values.insert(values.end(), {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e9), -tie});
    }
  for (const double edge : {9007199254740991.0, 9007199254740992.0, 4503599627370495.5, 2.2250738585072014e-308})
    values.insert(values.end(), {edge, -edge, std::nextafter(edge, 0.0)});
  return values;
}

TEST(FormatFixed, AgreesWithPrintfOnManyRandomValuesAndTies) {
  std::setlocale(LC_ALL, "C");
  const std::vector<double> values = ManyValues();
  int mismatches = 0;
  for (const int precision : {0, 1, 2, 3, 4})
    for (const double value : values) {
      char format[8];
      std::snprintf(format, sizeof format, "%%.%df", precision);
      const std::string expected = Printf(format, value);
      const std::string actual = FormatFixed(value, 0, precision);
      if (actual != expected && ++mismatches <= 10)
        ADD_FAILURE() << std::hexfloat << value << " precision " << precision << ": " << actual << " vs " << expected;
    }
  EXPECT_EQ(mismatches, 0);
}

TEST(FormatDataLine, WritesThreeNineCharacterFieldsWithOrWithoutTheTrailingBlank) {
  EXPECT_EQ(FormatDataLine(5.0, 49.24, 48.81643426), "      5.0     49.24     48.82 ");
  EXPECT_EQ(FormatDataLineWithoutTrailingBlank(5.0, 49.24, 0.0), "      5.0     49.24      0.00");
  EXPECT_EQ(FormatDataLine(-1234567.8, 1e10, -0.001), "-1234567.8 10000000000.00     -0.00 ");
}

// Loading the written text again must give the data set it was written from:
// AB/2 keeps one decimal and the measured value two wherever they show the
// value exactly (as printf writes them, so such lines stay as they always
// were), and get the decimals they need elsewhere. The calculated column is
// not read back and keeps its two.
TEST(FormatDataLine, KeepsEveryDigitOfTheTwoColumnsLoadReadsBack) {
  const struct {
    double ab2, measured, calculated;
    const char* line;
  } cases[] = {
      {9.787, 49.24, 48.816, "    9.787     49.24     48.82 "},
      {0.25, 12.345, 1.0 / 3, "     0.25    12.345      0.33 "},
      {0.2, 0.5, 0.5, "      0.2      0.50      0.50 "},
      {1234567.89, 1e-7, 0, "1234567.89 0.0000001      0.00 "},
      {-1.05, -0.125, 0, "    -1.05    -0.125      0.00 "},
      {100, 16.91, 18.0312, "    100.0     16.91     18.03 "},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDataLine(c.ab2, c.measured, c.calculated), c.line) << c.line;
}

TEST(FormatDataLine, ReadsBackToTheSameValuesAndMatchesPrintfWhereOneDecimalSuffices) {
  std::setlocale(LC_ALL, "C");
  std::mt19937_64 random(4711);
  for (int i = 0; i < 20000; ++i) {
    const double magnitude = std::pow(10.0, std::uniform_real_distribution<double>(-8, 12)(random));
    // Half of them with a single decimal, as the example's spacings have.
    const double ab2 = i % 2 ? magnitude : std::round(magnitude * 10) / 10;
    const double measured = i % 3 ? magnitude : std::round(magnitude * 100) / 100;
    const std::string line = FormatDataLine(ab2, measured, 0);
    const DataLineFields fields = SplitDataLine(line);
    ASSERT_EQ(fields.found, 3) << line;
    ASSERT_EQ(std::stod(std::string(fields.field[0])), ab2) << line;
    ASSERT_EQ(std::stod(std::string(fields.field[1])), measured) << line;
    if (std::stod(Printf("%.1f", ab2)) == ab2 && std::stod(Printf("%.2f", measured)) == measured) {
      ASSERT_EQ(line, Printf("%9.1f", ab2) + " " + Printf("%9.2f", measured) + "      0.00 ");
    }
  }
  // The smallest subnormal needs hundreds of decimals, and gets them.
  const double tiny = std::numeric_limits<double>::denorm_min();
  const std::string line = FormatDataLine(tiny, 1, 0);
  EXPECT_EQ(std::strtod(std::string(SplitDataLine(line).field[0]).c_str(), nullptr), tiny);
}

TEST(FormatDataLine, IgnoresADecimalCommaLocale) {
  DecimalCommaLocale locale;
  EXPECT_EQ(FormatDataLine(1580.0, 70.29, 71.51114613), "   1580.0     70.29     71.51 ");
  EXPECT_EQ(FormatFixed(1234567.5, 0, 1), "1234567.5");
}

}  // namespace

}  // namespace kestrava
