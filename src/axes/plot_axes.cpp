#include "axes/plot_axes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace kestrava {

namespace {

constexpr int kLowestDecade = -323;  // the subnormals' decade
constexpr int kHighestDecade = 308;

bool Showable(double value) { return std::isfinite(value) && value > 0; }

// The largest e with 10^e <= value (value above 0, finite).
int DecadeAtOrBelow(double value) {
  int e = std::clamp(static_cast<int>(std::floor(std::log10(value))), kLowestDecade, kHighestDecade);
  // log10 may be off by one next to a power of ten; the decades decide.
  while (e > kLowestDecade && Decade(e) > value) --e;
  while (e < kHighestDecade && Decade(e + 1) <= value) ++e;
  return e;
}

// The smallest e with 10^e >= value.
int DecadeAtOrAbove(double value) {
  const int e = DecadeAtOrBelow(value);
  return Decade(e) >= value || e == kHighestDecade ? e : e + 1;
}

struct Extent {
  double low;
  double high;
};

std::optional<Extent> ExtentOf(std::span<const double> values) {
  std::optional<Extent> extent;
  for (const double v : values) {
    if (!Showable(v)) continue;
    if (!extent)
      extent = Extent{v, v};
    else
      extent = Extent{std::min(extent->low, v), std::max(extent->high, v)};
  }
  return extent;
}

}  // namespace

double Decade(int exponent) {
  const std::string text = "1e" + std::to_string(std::clamp(exponent, kLowestDecade, kHighestDecade));
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

AxisRange LogAxisHolding(AxisRange standard, std::span<const double> values) {
  const std::optional<Extent> extent = ExtentOf(values);
  if (!extent) return standard;
  AxisRange range = standard;
  if (extent->low < standard.low) range.low = Decade(DecadeAtOrBelow(extent->low));
  if (extent->high > standard.high) range.high = Decade(DecadeAtOrAbove(extent->high));
  return range;
}

AxisRange DecadesHolding(std::span<const double> values, AxisRange none) {
  const std::optional<Extent> extent = ExtentOf(values);
  if (!extent) return none;
  const int low = DecadeAtOrBelow(extent->low);
  const int high = std::max(DecadeAtOrAbove(extent->high), low + 1);
  return {Decade(low), Decade(high)};
}

RmsBarAxis RmsBarAxisHolding(std::span<const double> rmsPercents) {
  constexpr int kMostMarks = 6;
  const std::optional<Extent> extent = ExtentOf(rmsPercents);
  RmsBarAxis axis;
  axis.floorDecade = extent ? DecadeAtOrBelow(extent->low) : -3;
  const int top = extent ? std::max(DecadeAtOrAbove(extent->high), axis.floorDecade + 1) : axis.floorDecade + 1;
  const int decades = top - axis.floorDecade;
  axis.markStep = (decades + kMostMarks - 1) / kMostMarks;
  // The top of the axis is a marked decade.
  axis.decades = (decades + axis.markStep - 1) / axis.markStep * axis.markStep;
  return axis;
}

}  // namespace kestrava
