#include "data/sounding_data.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kestrava {

namespace {

TSoundingData ThreePoints() { return TSoundingData({0, 1, 2, 3}, {0, 10, 20, 30}); }

TEST(SoundingData, WithoutFurtherColumnsIsTheIdealArrayWithUnknownErrors) {
  const TSoundingData data = ThreePoints();
  EXPECT_FALSE(data.HasMN2());
  EXPECT_FALSE(data.HasErrors());
  EXPECT_EQ(data.Array(), ElectrodeArray::Schlumberger);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(data.MN2(i), 0.0);
    EXPECT_EQ(data.ErrorPercent(i), 0.0);
  }
}

TEST(SoundingData, KeepsMN2AndErrorsPerPoint) {
  TSoundingData data = ThreePoints();
  data.SetMN2({99, 0.2, 0.2, 0.5});
  data.SetErrorPercent({99, 3, 0, 5});
  EXPECT_TRUE(data.HasMN2());
  EXPECT_TRUE(data.HasErrors());
  EXPECT_EQ(data.MN2(3), 0.5);
  EXPECT_EQ(data.ErrorPercent(2), 0.0);
  EXPECT_EQ(data.ErrorPercent(3), 5.0);
}

TEST(SoundingData, AnAllZeroColumnEqualsNone) {
  TSoundingData data = ThreePoints();
  data.SetMN2({7, 0, 0, 0});
  EXPECT_FALSE(data.HasMN2());
  EXPECT_EQ(data, ThreePoints());
}

TEST(SoundingData, RefusesAColumnOfAnotherLength) {
  TSoundingData data = ThreePoints();
  EXPECT_THROW(data.SetMN2({0, 1, 2}), std::invalid_argument);
  EXPECT_THROW(data.SetErrorPercent({0, 1, 2, 3, 4}), std::invalid_argument);
  EXPECT_FALSE(data.HasMN2());
}

}  // namespace

}  // namespace kestrava

namespace kestrava {
namespace {

TEST(SoundingData, APointLeftOutAndTakenBackEqualsTheUntouchedData) {
  const TSoundingData untouched({0, 1, 2, 3}, {0, 10, 20, 30});
  TSoundingData data = untouched;
  data.SetUsed(2, false);
  EXPECT_FALSE(data.Used(2));
  EXPECT_TRUE(data.Used(1) && data.Used(3));
  EXPECT_EQ(data.UsedCount(), 2);
  EXPECT_NE(data, untouched);
  data.SetUsed(2, true);
  EXPECT_EQ(data, untouched);
  EXPECT_FALSE(data.HasUnused());
}

}  // namespace
}  // namespace kestrava
