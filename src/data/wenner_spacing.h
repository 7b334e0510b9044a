#pragma once
// The Wenner spacing a as a data set stores it: what it is, AB/2 = 1.5 a and
// MN/2 = 0.5 a (TSoundingData).
#include "data/value_bounds.h"

namespace kestrava {

inline double WennerAB2(double a) noexcept { return 1.5 * a; }
inline double WennerMN2(double a) noexcept { return 0.5 * a; }

// What a message expects of a spacing that is not one; nullptr for a sound
// spacing. Within the bounds of every read value, 1.5 a cannot overflow and
// 0.5 a cannot lose digits.
inline const char* WennerSpacingExpectation(double a) noexcept { return ValueExpectation(a); }

}  // namespace kestrava
