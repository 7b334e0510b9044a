#pragma once
// The zeroth-order weights of the same 201-point filter as
// model/hankel_j1_filter.h, on the same bases:
//   integral from 0 to inf of f(lambda) J0(lambda r) d lambda
//     ~= (1 / r) * sum_i f(HankelJ1Filter[i].base / r) * HankelJ0Weights[i].
// Its weights are large and alternating at the small-lambda end (they sum to
// 1 - 7.7e-7 on a constant), so it is accurate (about 1e-12 of the kernel's
// size) only for kernels that vanish at both ends; the potential form in
// model/accurate_apparent_resistivity.cpp takes the constant out analytically.
#include <array>

#include "model/hankel_j1_filter.h"

namespace kestrava {

// In the order of HankelJ1Filter's bases.
extern const std::array<double, kHankelJ1FilterLength> HankelJ0Weights;

}  // namespace kestrava
