#pragma once
// Soundings made from known models for the fit tests.
#include <cstdint>
#include <initializer_list>

#include "inversion/fit_request.h"

namespace kestrava::testing {

TLayerModel Model(std::initializer_list<double> resistivity, std::initializer_list<double> thickness);

// The 26 spacings of the built-in example with the model's own apparent
// resistivities as the measured values.
SoundingPoints NoiseFreeSounding(const TLayerModel& model);

// The same with each value multiplied by exp(noise * g), g standard normal
// from a fixed seed (Box-Muller on std::mt19937_64: the same numbers on every
// platform, which std::normal_distribution does not promise).
SoundingPoints NoisySounding(const TLayerModel& model, double noise, std::uint64_t seed);

// The request to fit points from start with every parameter free.
FitRequest RequestFrom(const SoundingPoints& points, const TLayerModel& start);

}  // namespace kestrava::testing
