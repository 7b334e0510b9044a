#include "sounding_fixtures.h"

#include <cmath>
#include <numbers>
#include <random>

#include "data/example_data.h"
#include "model/apparent_resistivity.h"

namespace kestrava::testing {

TLayerModel Model(std::initializer_list<double> resistivity, std::initializer_list<double> thickness) {
  TLayerModel model(static_cast<int>(resistivity.size()));
  int i = 1;
  for (const double rho : resistivity) model.SetResistivity(i++, rho);
  i = 1;
  for (const double h : thickness) model.SetThickness(i++, h);
  model.SetThickness(model.LayerCount(), kHalfSpaceThickness);
  return model;
}

SoundingPoints NoiseFreeSounding(const TLayerModel& model) {
  SoundingPoints points;
  for (int k = 1; k <= kExampleCount; ++k) {
    points.ab2.push_back(ExampleAB2(k));
    points.measured.push_back(ApparentResistivity(model, ExampleAB2(k)));
  }
  return points;
}

SoundingPoints NoisySounding(const TLayerModel& model, double noise, std::uint64_t seed) {
  SoundingPoints points = NoiseFreeSounding(model);
  std::mt19937_64 engine(seed);
  // (0, 1]: the logarithm below never sees 0.
  auto uniform = [&engine] { return (static_cast<double>(engine() >> 11) + 1.0) * 0x1.0p-53; };
  for (double& value : points.measured) {
    const double gaussian = std::sqrt(-2 * std::log(uniform())) * std::cos(2 * std::numbers::pi * uniform());
    value *= std::exp(noise * gaussian);
  }
  return points;
}

FitRequest RequestFrom(const SoundingPoints& points, const TLayerModel& start) {
  FitRequest request;
  request.points = points;
  request.start = start;
  return request;
}

}  // namespace kestrava::testing
