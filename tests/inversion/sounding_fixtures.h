#pragma once
// Soundings made from known models for the fit tests.
#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

#include "inversion/fit_request.h"
#include "layer_models.h"

namespace kestrava::test {

// A data set of the given points: AB/2 and measured value of point k + 1 at index k.
TSoundingData Sounding(std::vector<double> ab2, std::vector<double> measured);
// data with one point's values changed.
TSoundingData WithPoint(const TSoundingData& data, int point, double ab2, double measured);
// data's first count points.
TSoundingData FirstPoints(const TSoundingData& data, int count);

// The 26 spacings of the built-in example with the model's own apparent
// resistivities as the measured values.
TSoundingData NoiseFreeSounding(const TLayerModel& model);

// The same with each value multiplied by exp(noise * g), g standard normal
// from a fixed seed (Box-Muller on std::mt19937_64: the same numbers on every
// platform, which std::normal_distribution does not promise).
TSoundingData NoisySounding(const TLayerModel& model, double noise, std::uint64_t seed);

// The same on other spacings.
TSoundingData NoisySoundingAt(const TLayerModel& model, const std::vector<double>& ab2, double noise,
                              std::uint64_t seed);

// Nineteen spacings, six to a decade: AB/2 = 10^(i/6) m, i = 0 ... 18 (1 ... 1000 m).
std::vector<double> NineteenSpacings();

// A random earth the nineteen spacings resolve: resistivities from 10 ...
// 1000 ohm.m at the top, each neighbour 3 to 30 times more or less resistive
// (within 1 ... 10000 ohm.m); the top layer 1.5 ... 8 m thick, each deeper
// layer 0.5 ... 2.5 times as thick as the depth above it; the deepest
// boundary at most 150 m down (drawn again otherwise). Uniform in the
// logarithms, from the engine's raw bits, so every platform draws the same.
TLayerModel RandomResolvableModel(std::mt19937_64& engine, int layers);

// sum((ln model's value - ln measured)^2) over the data.
double LogMisfitOf(const TLayerModel& model, const TSoundingData& data);

// The request to fit data from start with every parameter free.
FitRequest RequestFrom(const TSoundingData& data, const TLayerModel& start);

}  // namespace kestrava::test
