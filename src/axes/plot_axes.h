#pragma once
// The ranges of the plots' axes. A value outside its axis is not drawn at
// all, so the axes grow to hold every value; where the values fit a plot's
// standard range, that range stays.
#include <span>

namespace kestrava {

struct AxisRange {
  double low = 0;
  double high = 0;
  friend bool operator==(const AxisRange&, const AxisRange&) = default;
};

// The first page's logarithmic axes as the program starts: AB/2 from 1 to
// 10 000 m, apparent resistivity from 1 to 1 000 ohm.m.
inline constexpr AxisRange kAB2Axis{1, 10000};
inline constexpr AxisRange kApparentResistivityAxis{1, 1000};

// standard when it holds every value (bounds included); otherwise standard
// widened outward to the whole decades that hold every value. Values a
// logarithmic axis cannot show (not above 0, not finite) are left out.
AxisRange LogAxisHolding(AxisRange standard, std::span<const double> values);

// The whole decades holding every value (above 0 and finite), at least one
// decade wide: 10^floor(log10 min) ... 10^ceil(log10 max). `none` when no
// value can be shown.
AxisRange DecadesHolding(std::span<const double> values, AxisRange none);

// The Suggest layers plot: each RMS % stands as a bar whose height is its
// logarithm above the floor decade, on a linear axis of `decades` decades
// marked every `markStep` decades, so that at most six marks share the
// plot's height however many decades the values span.
struct RmsBarAxis {
  int floorDecade = 0;
  int decades = 1;
  int markStep = 1;
  friend bool operator==(const RmsBarAxis&, const RmsBarAxis&) = default;
};

// From the decade of the lowest RMS above 0 to that of the highest (at
// least one decade); from 10^-3 when none is above 0.
RmsBarAxis RmsBarAxisHolding(std::span<const double> rmsPercents);

// 10^exponent as the nearest double (10^-7 is the double 1e-7 a user types),
// for exponent within -323 ... 308.
double Decade(int exponent);

}  // namespace kestrava
