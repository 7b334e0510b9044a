#include "data/example_data.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/data_text.h"

namespace kestrava {

namespace {

TEST(ExampleData, HoldsTheTwentySixPointsWithCalculatedValuesZero) {
  const TSoundingData data = ExampleSoundingData();
  // The sounding as published, point by point: AB/2 (m), measured (ohm.m).
  const std::pair<double, double> points[] = {
      {5.0, 49.24},   {6.3, 48.45},   {7.9, 47.09},   {10.0, 44.7},   {12.6, 41.05},  {15.8, 36.11},
      {20.0, 29.9},   {25.1, 23.8},   {31.6, 18.61},  {39.8, 15.19},  {50.1, 13.65},  {63.1, 13.64},
      {79.4, 14.8},   {100.0, 16.91}, {125.9, 19.83}, {158.5, 23.43}, {199.5, 27.6},  {251.2, 32.25},
      {316.2, 37.26}, {398.1, 42.54}, {501.2, 47.92}, {631.0, 53.23}, {794.3, 58.27}, {1000.0, 62.89},
      {1260.0, 66.95}, {1580.0, 70.29},
  };
  ASSERT_EQ(data.Count(), 26);
  for (int i = 1; i <= 26; ++i) {
    EXPECT_EQ(data.AB2(i), points[i - 1].first) << i;
    EXPECT_EQ(data.Measured(i), points[i - 1].second) << i;
    EXPECT_EQ(data.Calculated(i), 0.0) << i;
    // The point accessors hand out the same values.
    EXPECT_EQ(ExampleAB2(i), points[i - 1].first) << i;
    EXPECT_EQ(ExampleResistivity(i), points[i - 1].second) << i;
  }
}

TEST(ExampleData, WritesTheStartTextWithAndTheShownTextWithoutTrailingBlanks) {
  const std::vector<std::string> start = FormatDataText(ExampleSoundingData());
  const std::vector<std::string> shown = ExampleShownText();
  ASSERT_EQ(start.size(), 27u);
  ASSERT_EQ(shown.size(), 27u);
  EXPECT_EQ(start[0], "26");
  EXPECT_EQ(shown[0], "26");
  EXPECT_EQ(start[1], "      5.0     49.24      0.00 ");
  EXPECT_EQ(start[4], "     10.0     44.70      0.00 ");
  EXPECT_EQ(start[26], "   1580.0     70.29      0.00 ");
  for (std::size_t i = 1; i < 27; ++i) EXPECT_EQ(shown[i] + " ", start[i]) << i;
}

}  // namespace

}  // namespace kestrava
