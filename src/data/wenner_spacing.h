#pragma once
// The Wenner spacing a as a data set stores it: what it is, AB/2 = 1.5 a and
// MN/2 = 0.5 a (TSoundingData).
namespace kestrava {

// Far beyond any electrode spacing, and small enough that 1.5 a cannot
// overflow.
inline constexpr double kLargestWennerSpacing = 1e300;

inline double WennerAB2(double a) noexcept { return 1.5 * a; }
inline double WennerMN2(double a) noexcept { return 0.5 * a; }

// What a message expects of a spacing that is not one; nullptr for a sound
// spacing (above 0 and below kLargestWennerSpacing).
inline const char* WennerSpacingExpectation(double a) noexcept {
  if (!(a > 0)) return "a number above 0";
  if (a >= kLargestWennerSpacing) return "a number above 0 and below 1e300";
  return nullptr;
}

}  // namespace kestrava
