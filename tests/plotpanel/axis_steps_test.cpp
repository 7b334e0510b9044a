// Which axis values get a grid line or a mark: exact lists for the main
// window's axes and the linear cases, densities of the logarithmic Y grid,
// and bounded answers for intervals and bounds that would never end.

#include "plotpanel/axis_steps.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

using namespace kestrava;

constexpr long double kInf = std::numeric_limits<long double>::infinity();
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();

// The distinct values of a list (grid steps may visit a value twice), rounded
// to the micro-unit so that 1.1 computed and 1.1 written compare equal.
std::set<long long> Distinct(const std::vector<long double>& values) {
  std::set<long long> out;
  for (long double v : values) out.insert(std::llround(v * 1000000));
  return out;
}

std::set<long long> Multiples(std::initializer_list<long double> factors, std::initializer_list<long double> decades) {
  std::vector<long double> values;
  for (long double d : decades)
    for (long double f : factors) values.push_back(f * d);
  return Distinct(values);
}

std::set<long long> operator+(std::set<long long> a, const std::set<long long>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

TEST(LogAxisSteps, TheMainWindowsXAxisHasLinesInsideItsDecadesAndTextsAtThem) {
  const auto grid = LogXGridValues(1, 10000);
  // 2 … 9, 10 … 90, 100 … 900, 1000 … 9000: none at 1 or 10000, where the frame runs.
  EXPECT_EQ(Distinct(grid),
            Multiples({2, 3, 4, 5, 6, 7, 8, 9}, {1}) + Multiples({1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 100, 1000}));
  EXPECT_TRUE(std::is_sorted(grid.rbegin(), grid.rend())) << "drawn from the top decade down";

  const auto marks = LogXMarkDecades(1, 10000);
  ASSERT_EQ(marks.size(), 6u);
  const long double expected[] = {100000, 10000, 1000, 100, 10, 1};
  for (std::size_t i = 0; i < marks.size(); ++i) {
    EXPECT_EQ(marks[i].value, expected[i]);
    EXPECT_EQ(marks[i].written, i > 0) << "the decade above XMax gets its event but no text";
  }
}

TEST(LogAxisSteps, TheMainWindowsYAxisHasLinesUpToItsTopAndTextsBelowIt) {
  EXPECT_EQ(Distinct(LogYGridValues(1, 1000)),
            Multiples({1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 10, 100}) + Multiples({1}, {1000}));
  const auto marks = LogYMarkDecades(1, 1000);
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0].value, 1);
  EXPECT_EQ(marks[1].value, 10);
  EXPECT_EQ(marks[2].value, 100);
  for (const auto& m : marks) EXPECT_TRUE(m.written);

  // A lower bound between decades: its decade is visited but not written.
  const auto shifted = LogYMarkDecades(0.5L, 1000);
  ASSERT_EQ(shifted.size(), 4u);
  EXPECT_NEAR(static_cast<double>(shifted[0].value), 0.1, 1e-15);
  EXPECT_FALSE(shifted[0].written);
}

TEST(LogAxisSteps, ShorterYAxesGetDenserLinesInsideADecade) {
  struct Row {
    const char* name;
    long double min, max;
    std::set<long long> expected;
  };
  const Row rows[] = {
      {"beyond four decades", 1, 100000, Multiples({1, 2, 4, 6, 8}, {1, 10, 100, 1000, 10000}) + Multiples({1}, {100000})},
      {"halves", 1, 4, Multiples({1, 1.5, 2, 2.5, 3, 3.5, 4}, {1})},
      {"fifths", 1, 2.5L, Multiples({1, 1.2, 1.4, 1.6, 1.8, 2, 2.2, 2.4}, {1})},
      {"tenths", 1, 1.95L, Multiples({1, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9}, {1})},
      {"twentieths", 1, 1.32L, Multiples({1, 1.05, 1.1, 1.15, 1.2, 1.25, 1.3}, {1})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Distinct(LogYGridValues(row.min, row.max)), row.expected);
  }
}

TEST(LogAxisSteps, TheStartingDecadeIsTheLargestPowerNotAboveTheBoundWithinLimits) {
  const std::pair<long double, int> rows[] = {{1, 0},     {10000, 4},  {999, 2},    {0.05L, -2},
                                              {1e-30L, -21}, {1e30L, 19}, {kNaN, -21}, {kInf, 19}};
  for (const auto& [bound, exponent] : rows) EXPECT_EQ(StartDecade(bound), exponent) << static_cast<double>(bound);
}

TEST(LogAxisSteps, ExtremeBoundsEndAfterAtMostOnePassPerDecade) {
  const long double tiny = std::numeric_limits<long double>::denorm_min();
  const long double huge = std::numeric_limits<long double>::max();
  for (auto [min, max] : {std::pair{tiny, 1.0L}, std::pair{1.0L, huge}, std::pair{1.0L, kInf}, std::pair{kInf, kInf}}) {
    SCOPED_TRACE(static_cast<double>(max));
    EXPECT_LE(LogXGridValues(min, max).size(), 100000u);
    EXPECT_LE(LogYGridValues(min, max).size(), 100000u);
    EXPECT_LE(LogXMarkDecades(min, max).size(), 10000u);
    EXPECT_LE(LogYMarkDecades(min, max).size(), 10000u);
  }
}

TEST(LinearAxisSteps, TheDefaultAxesHaveALineAtEveryUnit) {
  // X from 0 to 10 on a 300-pixel panel, Y from -1 to 1 on a 200-pixel one.
  EXPECT_EQ(CappedInterval(0, 10, 1, 300), 1);
  const auto x = LinearAxisValues(FirstMarkValue(0, 1), 10, 1, 300);
  EXPECT_EQ(x, (std::vector<long double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  const auto y = LinearAxisValues(FirstMarkValue(-1, 1), 1, 1, 200);
  EXPECT_EQ(y, (std::vector<long double>{-1, 0, 1}));
}

TEST(LinearAxisSteps, ATooSmallIntervalIsEnlargedToOnePerEightPixels) {
  const long double interval = CappedInterval(0, 1000, 1, 300);
  EXPECT_EQ(interval, 1000.0L * 8 / 300);
  const auto values = LinearAxisValues(FirstMarkValue(0, interval), 1000, interval, 300);
  ASSERT_EQ(values.size(), 38u);
  EXPECT_EQ(values[0], 0);
  EXPECT_EQ(values[1], interval);
  EXPECT_NEAR(static_cast<double>(values[37]), 986.67, 0.01);
  // An interval that is large enough stays.
  EXPECT_EQ(CappedInterval(0, 100, interval, 300), interval);
}

TEST(LinearAxisSteps, EveryValueUpToTheSlackAboveTheUpperBoundIsKept) {
  // The whole pipeline as a redraw runs it: interval capped, first mark,
  // then every value up to XMax · 1.000001. Far from zero that relative
  // slack holds many more intervals than the axis itself, and each value in
  // it still gets its grid line and its event.
  struct Row {
    const char* name;
    long double min, max, interval;
    int extent;
    long double cappedInterval;
    std::size_t count;
    long double first, last;
  };
  const Row rows[] = {
      {"the default axis", 0, 10, 1, 300, 1, 11, 0, 10},
      {"an enlarged interval", 0, 1000, 1, 300, 1000.0L * 8 / 300, 38, 0, 37 * (1000.0L * 8 / 300)},
      {"a narrow range far from zero", 1e9L, 1e9L + 300, 1, 300, 8, 163, 1e9L, 1e9L + 1296},
      {"a narrow tall range far from zero", 1e9L, 1e9L + 200, 1, 200, 8, 151, 1e9L, 1e9L + 1200},
      // Below zero the slack pulls the bound down, past every multiple.
      {"a narrow range far below zero", -1e9L - 300, -1e9L, 1, 300, 8, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const long double interval = CappedInterval(row.min, row.max, row.interval, row.extent);
    EXPECT_EQ(interval, row.cappedInterval);
    const auto values = LinearAxisValues(FirstMarkValue(row.min, interval), row.max, interval, row.extent);
    ASSERT_EQ(values.size(), row.count);
    if (values.empty()) continue;
    EXPECT_EQ(values.front(), row.first);
    // The values are summed up interval by interval, so the last one may
    // differ from a product in its final bits.
    EXPECT_NEAR(static_cast<double>(values.back()), static_cast<double>(row.last), 1e-9);
  }
}

TEST(LinearAxisSteps, TheFirstMarkIsTheFirstMultipleNotBelowTheLowerBound) {
  EXPECT_TRUE(LinearAxisValues(FirstMarkValue(0.2L, 1), 0.8L, 1, 300).empty()) << "no multiple inside 0.2 … 0.8";
  EXPECT_EQ(FirstMarkValue(0.00005L, 1), 0) << "just below XMin still counts";
  EXPECT_EQ(FirstMarkValue(-0.5L, 1), 0);
  EXPECT_EQ(FirstMarkValue(2.5L, 1), 3);
}

TEST(LinearAxisSteps, EveryListIsBoundedWhateverTheInterval) {
  struct Row {
    const char* name;
    long double start, max, interval;
    std::size_t atMost;
  };
  const Row rows[] = {
      {"negative interval", 0, 10, -1, 0},
      {"NaN interval", 0, 10, kNaN, 0},
      {"adding the interval changes nothing", 1e30L, 1e30L, 1, 1},
      {"one per 8 pixels plus the ends", 0, 1e9L, 1, 300 / 8 + 2},
      {"NaN start", kNaN, 10, 1, 0},
      {"infinite upper bound", 0, kInf, 1, 300 / 8 + 2},
      // 1.25e8 values in the slack above 1e15 + 300, all far right of any screen.
      {"a slack of absurd length", 1e15L, 1e15L + 300, 8, 300 / 8 + 2 + 65536},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_LE(LinearAxisValues(row.start, row.max, row.interval, 300).size(), row.atMost);
  }
  EXPECT_EQ(CappedInterval(0, 10, 1, 0), 1) << "a panel without width leaves the interval";
  EXPECT_EQ(CappedInterval(0, 10, 0, 300), 10.0L * 8 / 300) << "an interval of 0 is too small";
  EXPECT_EQ(FirstMarkValue(3, 0), 3);
}

}  // namespace
