#pragma once
// The 1-2-5 sequence of round numbers (… 0.5, 1, 2, 5, 10, 20 …) that
// scales, axes and colour keys step by. A value within a relative 1e-9 of a
// step counts as that step, so a sum that came out a hair above a round
// number (2.0000000000000004) does not jump to the next one.
#include <array>
#include <cmath>

namespace kestrava {

inline constexpr std::array<double, 3> kRoundSteps = {1, 2, 5};
inline constexpr double kRoundStepTolerance = 1e-9;

// The smallest 1-2-5 value at or above value (> 0 and finite).
inline double RoundStepAtOrAbove(double value) {
  const double decade = std::pow(10.0, std::floor(std::log10(value)));
  for (const double step : kRoundSteps)
    if (step * decade >= value * (1 - kRoundStepTolerance)) return step * decade;
  return 10 * decade;
}

// The largest 1-2-5 value at or below value (> 0 and finite).
inline double RoundStepAtOrBelow(double value) {
  const double decade = std::pow(10.0, std::floor(std::log10(value)));
  double below = decade;
  for (const double step : kRoundSteps)
    if (step * decade <= value * (1 + kRoundStepTolerance)) below = step * decade;
  // log10 may fall a hair short of a power of ten it is given.
  if (10 * decade <= value * (1 + kRoundStepTolerance)) below = 10 * decade;
  return below;
}

}  // namespace kestrava
