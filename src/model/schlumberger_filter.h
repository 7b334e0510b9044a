#pragma once
// The linear filter that turns resistivity-transform samples into a
// Schlumberger apparent resistivity.
//
// 70 coefficients, ten samples per decade of the integration variable lambda
// (1/m). Coefficient 1 belongs to the largest lambda, FilterStartFactor / AB2;
// each later sample lies at the previous lambda divided by FilterStepRatio.
// The weighted sum of the samples is the apparent resistivity itself, so the
// coefficients sum to the response of a homogeneous earth of 1 ohm.m,
// 0.99988683.
#include <array>

namespace kestrava {

// e^12.664218, where 12.664218 is 5.5 ln 10 rounded to six decimals. The
// coefficients were derived for this exact value, not for 10^5.5.
inline constexpr double FilterStartFactor = 316227.76239057473;

// 10^0.1 to fifteen significant figures.
inline constexpr double FilterStepRatio = 1.25892541179417;

inline constexpr int kFilterLength = 70;

// SchlumbergerFilter[0] is coefficient 1, SchlumbergerFilter[69] coefficient 70.
extern const std::array<double, kFilterLength> SchlumbergerFilter;

}  // namespace kestrava
