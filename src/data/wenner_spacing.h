#pragma once
// The Wenner spacing a as a data set stores it: what it is, AB/2 = 1.5 a and
// MN/2 = 0.5 a (TSoundingData).
#include "data/value_bounds.h"

namespace kestrava {

inline double WennerAB2(double a) noexcept { return 1.5 * a; }
inline double WennerMN2(double a) noexcept { return 0.5 * a; }

// What a message expects of a spacing that is not one; nullptr for a sound
// spacing. The AB/2 and MN/2 it stands for are read values too, so they keep
// to the same bounds as every other.
inline const char* WennerSpacingExpectation(double a) noexcept {
  if (const char* expected = ValueExpectation(a)) return expected;
  if (ValueExpectation(WennerAB2(a)) || ValueExpectation(WennerMN2(a)))
    return "a spacing whose AB/2 (1.5 a) and MN/2 (0.5 a) lie from 1e-12 to 1e12";
  return nullptr;
}

}  // namespace kestrava
