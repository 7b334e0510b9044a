#pragma once
// The Wenner spacing a as a data set stores it: what it is, AB/2 = 1.5 a and
// MN/2 = 0.5 a (TSoundingData).
namespace kestrava {

// Far beyond any electrode spacing either way, and far enough from the ends
// of the doubles that 1.5 a cannot overflow and 0.5 a cannot lose digits
// (nor underflow to an MN/2 of 0).
inline constexpr double kSmallestWennerSpacing = 1e-300;
inline constexpr double kLargestWennerSpacing = 1e300;

inline double WennerAB2(double a) noexcept { return 1.5 * a; }
inline double WennerMN2(double a) noexcept { return 0.5 * a; }

// What a message expects of a spacing that is not one; nullptr for a sound
// spacing (from kSmallestWennerSpacing up to below kLargestWennerSpacing).
inline const char* WennerSpacingExpectation(double a) noexcept {
  if (!(a > 0)) return "a number above 0";
  if (a < kSmallestWennerSpacing || a >= kLargestWennerSpacing) return "a number between 1e-300 and 1e300";
  return nullptr;
}

}  // namespace kestrava
