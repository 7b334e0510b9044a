#pragma once
// The measured values' own error, where the data carry one: how the fits
// weight each point and how chi-squared is defined.
//
// A point's error of p percent is taken as the standard deviation of
// ln(rho_a): sigma = p / 100, a relative error being, to first order, the
// error of the logarithm. The fits then minimise
//   sum(((ln calc - ln meas) / sigma)^2),
// and chi^2 = mean(((ln calc - ln meas) / sigma)^2) says how well a model
// fits: about 1 when it explains the data to their error, far above 1 when
// it does not, below 1 when it fits noise.
#include <optional>
#include <vector>

#include "data/sounding_data.h"

namespace kestrava {

// sigma of each point (index point - 1), or nothing unless every point
// carries an error above 0: a fit weights all points or none.
std::optional<std::vector<double>> LogErrors(const TSoundingData& data);

// data with every point's error set to percent (above 0, at most 100).
TSoundingData WithErrorPercent(TSoundingData data, double percent);

}  // namespace kestrava
