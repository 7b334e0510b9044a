// Axis mark texts in the patterns "0.##" and "0.##E-0".

#include "plotpanel/mark_text.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <limits>

namespace {

using kestrava::FormatMarkText;
using kestrava::MarkPattern;

struct Row {
  long double value;
  MarkPattern pattern;
  const char* text;
};

// In both patterns "##" means at most two decimals with trailing zeros dropped, and a decimal
// point appears only before a remaining digit. Half away from zero differs from the half-to-even
// rule used for pixels: 0.125 becomes 0.13, not 0.12. Rounding comes before the exponent is
// settled: 0.009996 is 9.996E-3, rounds to 10.00E-3 and is written 1E-2. 1e20 exceeds any 64-bit
// integer, so its digits cannot come from a conversion to one. Infinities and NaN are written as
// words in either pattern.
TEST(MarkText, WritesBothPatternsWithHalvesRoundedAwayFromZero) {
  const Row rows[] = {
      {100, MarkPattern::kPlain, "100"},
      {2.5L, MarkPattern::kPlain, "2.5"},
      {0.333L, MarkPattern::kPlain, "0.33"},
      {8000.0L / 300, MarkPattern::kPlain, "26.67"},
      {2 * 8000.0L / 300, MarkPattern::kPlain, "53.33"},
      {0.125L, MarkPattern::kPlain, "0.13"},  // an exact binary half rounds up
      {-0.125L, MarkPattern::kPlain, "-0.13"},
      {0.005L, MarkPattern::kPlain, "0.01"},
      {0.004L, MarkPattern::kPlain, "0"},
      {-0.001L, MarkPattern::kPlain, "0"},  // rounds to zero: no sign
      {9.999L, MarkPattern::kPlain, "10"},
      {1, MarkPattern::kPlain, "1"},
      {0, MarkPattern::kPlain, "0"},
      {-40, MarkPattern::kPlain, "-40"},
      {1e20L, MarkPattern::kPlain, "100000000000000000000"},
      {0.05L, MarkPattern::kExponent, "5E-2"},
      {0.0123L, MarkPattern::kExponent, "1.23E-2"},
      {0.1L, MarkPattern::kExponent, "1E-1"},
      {0.01L, MarkPattern::kExponent, "1E-2"},
      {0.00125L, MarkPattern::kExponent, "1.25E-3"},
      {0.009996L, MarkPattern::kExponent, "1E-2"},  // the carry moves the exponent
      {0, MarkPattern::kExponent, "0E0"},
      {-0.05L, MarkPattern::kExponent, "-5E-2"},
      {123456, MarkPattern::kExponent, "1.23E5"},
      {1e-300L, MarkPattern::kExponent, "1E-300"},
      {std::numeric_limits<long double>::infinity(), MarkPattern::kPlain, "INF"},
      {-std::numeric_limits<long double>::infinity(), MarkPattern::kExponent, "-INF"},
      {std::numeric_limits<long double>::quiet_NaN(), MarkPattern::kPlain, "NAN"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(FormatMarkText(row.value, row.pattern, "."), row.text);
  }
}

// The separator is passed in, so these results do not depend on the locale of the machine running
// the test. It appears only when decimals remain, which is why 100 is the same with a comma.
TEST(MarkText, UsesTheGivenDecimalSeparator) {
  EXPECT_EQ(FormatMarkText(2.5L, MarkPattern::kPlain, ","), "2,5");
  EXPECT_EQ(FormatMarkText(0.0123L, MarkPattern::kExponent, ","), "1,23E-2");
  EXPECT_EQ(FormatMarkText(100, MarkPattern::kPlain, ","), "100");
}

TEST(MarkText, TheSeparatorComesFromTheUsersLocale) {
  // A default-constructed QLocale holds the current default, which is shared by the whole process.
  // It must be put back at the end, or later tests would run with the last locale set here;
  // EXPECT_EQ lets a failed comparison still reach that line.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(kestrava::LocaleDecimalSeparator(), ",");
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(kestrava::LocaleDecimalSeparator(), ".");
  QLocale::setDefault(saved);
}

}  // namespace
