#include "data/example_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_text.h"

namespace kestrava {

namespace {

TEST(ExampleData, HoldsTheTwentySixPointsWithCalculatedValuesZero) {
  const TSoundingData data = ExampleSoundingData();
  ASSERT_EQ(data.Count(), 26);
  const struct {
    int point;
    double ab2;
    double measured;
  } samples[] = {{1, 5.0, 49.24}, {4, 10.0, 44.7}, {12, 63.1, 13.64}, {14, 100.0, 16.91}, {26, 1580.0, 70.29}};
  for (const auto& s : samples) {
    EXPECT_EQ(data.AB2(s.point), s.ab2) << s.point;
    EXPECT_EQ(data.Measured(s.point), s.measured) << s.point;
  }
  for (int i = 1; i <= 26; ++i) {
    EXPECT_EQ(data.Calculated(i), 0.0);
    EXPECT_EQ(data.AB2(i), ExampleAB2(i));
    EXPECT_EQ(data.Measured(i), ExampleResistivity(i));
    if (i > 1) {
      EXPECT_GT(data.AB2(i), data.AB2(i - 1));
    }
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
