#pragma once
// How well the written data can be known at all. A value is never known
// better than the digits it was written with: 13.64 stands for anything in
// [13.635, 13.645), and an AB/2 written 15.8 for anything in [15.75, 15.85),
// which moves the curve by its slope there. Rounding to a unit u leaves a
// uniform error of standard deviation u / sqrt(12).
//
// The unit of a column is the finest last digit among its values' shortest
// representations (a column is written to one number of decimals: 44.7 among
// values like 13.64 was 44.70). Values computed rather than read carry all
// their digits and leave no floor.
#include <vector>

#include "data/sounding_data.h"

namespace kestrava {

// For each point (index point - 1), the standard deviation of ln(rho_a) that
// the rounding of its measured value and of its AB/2 leave:
//   sqrt((u_rho / rho)^2 / 12 + slope^2 (u_AB2 / AB2)^2 / 12),
// slope = d ln(rho_a) / d ln(AB/2) of the measured curve at the point (from
// its neighbours in AB/2).
std::vector<double> RoundingErrors(const TSoundingData& data);

// The last written digit's unit of value's shortest representation: 0.01
// for 13.64, 1 for 5, 10 for 1.58e3.
double LastDigitUnit(double value);

}  // namespace kestrava
