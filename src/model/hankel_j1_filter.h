#pragma once
// A long digital filter for the first-order Hankel transform:
//   integral from 0 to inf of f(lambda) J1(lambda r) d lambda
//     ~= (1 / r) * sum_i f(base_i / r) * j1_i.
// The bases are spaced evenly in ln lambda (ratio 1.1320...), from 4.1e-6 to
// 2.4e5; their sampling of a smooth kernel is exact to about 1e-9 of the
// kernel's size, where the 70-coefficient filter reaches 1e-4.
#include <array>

namespace kestrava {

struct HankelFilterPoint {
  double base;
  double j1;
};

inline constexpr int kHankelJ1FilterLength = 201;

// In rising order of base.
extern const std::array<HankelFilterPoint, kHankelJ1FilterLength> HankelJ1Filter;

}  // namespace kestrava
