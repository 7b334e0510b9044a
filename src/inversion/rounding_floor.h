#pragma once
// How well written data can be known at all. A measured value is never known
// better than the digits it was written with: 13.64 stands for anything in
// [13.635, 13.645), a uniform error of standard deviation 0.01 / sqrt(12).
// The data keep numbers, not texts, so the digits are those of the value's
// shortest decimal representation: 44.7 counts as written to one decimal
// (had it been written 44.70, that is more than it was known to, never
// less). Values computed rather than read carry all their digits and leave
// no floor.
//
// The spacings are not counted: they are where the electrodes were set,
// known far better than a field sheet's round numbers (2, 5, 10) would say.
#include <vector>

#include "data/sounding_data.h"

namespace kestrava {

// For each point (index point - 1), the standard deviation of ln(rho_a) that
// the rounding of its measured value leaves: unit / value / sqrt(12).
std::vector<double> RoundingErrors(const TSoundingData& data);

// The unit of the last decimal of value's shortest representation: 0.01 for
// 13.64, 0.1 for 44.7, 1 for 5, 1580 and 2.5e300, 1e-6 for 2.5e-5.
double LastDecimalUnit(double value);

}  // namespace kestrava
