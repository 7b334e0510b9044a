#pragma once
// The range a value read from a sounding file may have. Far beyond any
// electrode spacing (a micrometre to a million kilometres) and any apparent
// resistivity, yet narrow enough that squares, quotients and the filter's
// exponentials of these values stay well inside the doubles: a value such as
// 1e308 would read, and then print as inf or nan, or give an RMS of 1e15 %.
namespace kestrava {

inline constexpr double kSmallestValue = 1e-12;
inline constexpr double kLargestValue = 1e12;
inline constexpr const char* kValueRangeText = "a number from 1e-12 to 1e12";

// A point's error is the standard deviation of ln rhoa, p / 100: below a
// thousandth of a percent (no instrument comes near it) its square nears the
// smallest doubles and chi^2 the largest.
inline constexpr double kSmallestErrorPercent = 1e-3;
inline constexpr double kLargestErrorPercent = 100;
inline constexpr const char* kErrorRangeText = "a percentage from 0.001 to 100";

// An apparent chargeability (time-domain IP) in mV/V: the secondary voltage
// is a share of the primary, at most all of it.
inline constexpr double kLargestChargeability = 1000;
inline constexpr const char* kChargeabilityRangeText = "a chargeability from 0 to 1000 mV/V";

// What a message expects of a spacing or a resistivity that is not one;
// nullptr for a value within the range.
inline const char* ValueExpectation(double value) noexcept {
  if (!(value > 0)) return "a number above 0";
  if (value < kSmallestValue || value > kLargestValue) return kValueRangeText;
  return nullptr;
}

// The same for an error in percent.
inline const char* ErrorPercentExpectation(double percent) noexcept {
  return percent >= kSmallestErrorPercent && percent <= kLargestErrorPercent ? nullptr : kErrorRangeText;
}

}  // namespace kestrava
