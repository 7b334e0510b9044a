// The 1-2-5 rounding that the curve's misfit scale, the report's charts and
// the section's colour key share.
#include "data/round_steps.h"

#include <gtest/gtest.h>

namespace kestrava {
namespace {

TEST(RoundSteps, RoundToTheNextStepEachWayAndKeepAStepAHairOff) {
  const struct {
    double value, above, below;
  } cases[] = {
      {0.3, 0.5, 0.2},
      {7, 10, 5},
      {1, 1, 1},
      {1e-3, 1e-3, 1e-3},
      {2.0000000000000004, 2, 2},       // a sum a hair above a step
      {0.1 + 0.2, 0.5, 0.2},            // 0.30000000000000004
      {999.9999999999, 1000, 1000},     // log10 a hair below 3
      {1000.0000000001, 1000, 1000},
      {4.2e7, 5e7, 2e7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_DOUBLE_EQ(RoundStepAtOrAbove(c.value), c.above);
    EXPECT_DOUBLE_EQ(RoundStepAtOrBelow(c.value), c.below);
  }
}

}  // namespace
}  // namespace kestrava
