#include "inversion/sounding_points.h"

namespace kestrava {

SoundingPoints PointsOf(const TSoundingData& data) {
  SoundingPoints points;
  points.ab2.reserve(static_cast<std::size_t>(data.Count()));
  points.measured.reserve(static_cast<std::size_t>(data.Count()));
  for (int i = 1; i <= data.Count(); ++i) {
    points.ab2.push_back(data.AB2(i));
    points.measured.push_back(data.Measured(i));
  }
  return points;
}

}  // namespace kestrava
