#pragma once
// The measured curve a fit is made to: AB/2 spacings (m) and measured
// apparent resistivities (ohm.m), point k at index k (from 0).
#include <vector>

#include "data/sounding_data.h"

namespace kestrava {

struct SoundingPoints {
  std::vector<double> ab2;
  std::vector<double> measured;

  int Count() const noexcept { return static_cast<int>(ab2.size()); }
};

// Points 1 ... Count() of a loaded data set (the calculated column is not used).
SoundingPoints PointsOf(const TSoundingData& data);

}  // namespace kestrava
