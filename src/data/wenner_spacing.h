#pragma once
// The Wenner spacing a as a data set stores it: what it is, AB/2 = 1.5 a and
// MN/2 = 0.5 a (TSoundingData).
#include "data/value_bounds.h"

namespace kestrava {

inline double WennerAB2(double a) noexcept { return 1.5 * a; }
inline double WennerMN2(double a) noexcept { return 0.5 * a; }

// The spacing a point was read with: MN/2 = 0.5 a is exact, so 2 MN/2 gives
// back a bit for bit (AB/2 / 1.5 need not).
inline double WennerSpacingFromMN2(double mn2) noexcept { return 2 * mn2; }

// Along a Wenner spread, where AB/2 is what grows (a model curve drawn
// between the points): a = AB/2 / 1.5 and MN/2 = AB/2 / 3.
inline double WennerSpacingAtAB2(double ab2) noexcept { return ab2 / 1.5; }
inline double WennerMN2AtAB2(double ab2) noexcept { return ab2 / 3; }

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
