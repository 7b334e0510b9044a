// The plots' axis ranges as exact lists: the standard range while every
// value fits it, whole decades widened outward where one does not.
#include "axes/plot_axes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kestrava {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// A bound moves only when a value lies strictly outside it, and then to the nearest whole decade
// beyond: 1000 keeps the top at 1000, 1000.0000001 lifts it to 10000, and 10000 itself needs no
// further decade.
TEST(LogAxisHolding, KeepsTheStandardRangeWhileEveryValueFitsAndWidensToWholeDecadesOtherwise) {
  const struct {
    const char* name;
    std::vector<double> values;
    // Compared with ==, so a bound one rounding step away from 0.1 or 1e-7 fails the case.
    AxisRange expected;
  } cases[] = {
      {"the example's resistivities", {13.64, 49.24, 70.29}, {1, 1000}},
      {"on both bounds", {1, 1000}, {1, 1000}},
      {"no values", {}, {1, 1000}},
      {"a high-resistivity sounding", {1200, 2300, 5100}, {1, 10000}},
      {"just above the top", {1000.0000001}, {1, 10000}},
      {"a decade exactly", {10000}, {1, 10000}},
      {"a low-resistivity sounding", {0.45, 0.6, 0.8}, {0.1, 1000}},
      {"both ways", {0.0123, 123456}, {0.01, 1e6}},
      {"a tenth exactly", {0.1}, {0.1, 1000}},
      {"1e-7 as typed", {1e-7}, {1e-7, 1000}},
      {"what a log axis cannot show is left out", {0, -5, kInf, -kInf, std::nan(""), 50}, {1, 1000}},
      {"the extremes of the doubles", {1e-300, 1e300}, {1e-300, 1e300}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LogAxisHolding(kApparentResistivityAxis, c.values), c.expected);
  }
  const std::vector<double> spacings = {0.25, 1580};
  EXPECT_EQ(LogAxisHolding(kAB2Axis, spacings), (AxisRange{0.1, 10000}));
}

// Starts from the values alone, with no standard range to keep. A lone 100 would give a range of
// zero width, so the top moves up to 1000; with nothing above 0 the fallback comes back unchanged.
TEST(DecadesHolding, GivesTheWholeDecadesAroundTheValuesAtLeastOneWide) {
  const AxisRange none{1, 1000};
  const struct {
    std::vector<double> values;
    AxisRange expected;
  } cases[] = {
      {{50, 10, 80}, {10, 100}},
      {{100}, {100, 1000}},
      {{2, 20000}, {1, 100000}},
      {{0.3, 0.4}, {0.1, 1}},
      {{}, none},
      {{0, -1}, none},
  };
  for (const auto& c : cases) EXPECT_EQ(DecadesHolding(c.values, none), c.expected);
}

TEST(RmsBarAxisHolding, SpansTheDecadesOfTheRmsValuesWithAtMostSixMarks) {
  const struct {
    const char* name;
    std::vector<double> rms;
    // Lowest exponent, decades spanned, decades per step. From 1e-4 to 101 takes seven decades,
    // too many for single steps, so the step becomes 2 and the span rounds up to 8, a whole number
    // of steps.
    RmsBarAxis expected;
  } cases[] = {
      {"a field sounding", {40.6, 9.7, 3.2, 3.1}, {0, 2, 1}},
      {"within one decade", {2, 3}, {0, 1, 1}},
      {"a perfect fit among others", {40.6, 0.0396, 1.634e-13}, {-13, 15, 3}},
      {"six decades", {1e-4, 99}, {-4, 6, 1}},
      {"seven decades", {1e-4, 101}, {-4, 8, 2}},
      {"no RMS above 0", {0, 0}, {-3, 1, 1}},
      {"none", {}, {-3, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RmsBarAxisHolding(c.rms), c.expected);
  }
}

TEST(Decade, IsTheDoubleAUserTypes) {
  for (int e = -20; e <= 20; ++e) EXPECT_EQ(Decade(e), std::stod("1e" + std::to_string(e))) << e;
  // A subnormal, written as a literal because std::stod may throw out_of_range for such results.
  EXPECT_EQ(Decade(-323), 1e-323);
  EXPECT_EQ(Decade(308), 1e308);
}

}  // namespace

}  // namespace kestrava
