#include "plotpanel/axis_steps.h"

#include "plotpanel/pixel_math.h"

#include <cmath>

namespace kestrava {

namespace {

// Relative slack on the upper bound of a linear axis, so that a last mark
// that misses it by accumulated rounding is still drawn.
constexpr long double kUpperSlack = 1.000001L;

// Values above the upper bound but inside its slack. A narrow range far
// from zero has many (1e9 … 1e9 + 300 with interval 8: 125), each with its
// line and its event, so they are all walked. Only an absurd axis has more
// than this, far more than any screen holds side by side (1e15 … 1e15 + 300:
// 1.25e8); there the walk is cut.
constexpr std::size_t kMaxValuesInSlack = 1 << 16;

// The logarithmic walks run one pass per decade; a bound can be at most
// about 4950 decades from the start, so this many passes always suffice and
// only a non-finite bound could ask for more.
constexpr int kMaxDecades = 10000;

}  // namespace

long double CappedInterval(long double min, long double max, long double interval, int extent) {
  if (extent <= 0) return interval;
  const long double w = extent;
  // An interval of 0 (reached through underflow or a range that could not
  // be widened) counts as too small, as it would in IEEE arithmetic.
  if (interval == 0 || !(w / 8 >= (max - min) / interval)) return (max - min) * 8 / w;
  return interval;
}

long double FirstMarkValue(long double min, long double interval) {
  if (interval == 0) return min;  // no multiples at all; nothing is drawn from it
  return RoundHalfEven(min / interval + 0.4999L) * interval;
}

std::vector<long double> LinearAxisValues(long double start, long double max, long double interval, int extent) {
  std::vector<long double> values;
  if (!(interval > 0)) return values;
  const long double limit = max * kUpperSlack;
  // A capped interval leaves at most extent / 8 intervals between the
  // bounds, so more values than this up to max can only come from an
  // interval that was never capped (or an infinite bound).
  const std::size_t maxInRange = static_cast<std::size_t>(extent > 0 ? extent / 8 : 0) + 2;
  std::size_t inRange = 0, inSlack = 0;
  for (long double x = start; x <= limit;) {
    if (x <= max ? ++inRange > maxInRange : ++inSlack > kMaxValuesInSlack) break;
    values.push_back(x);
    const long double next = x + interval;
    if (!(next > x)) break;  // too large for the interval to move it on
    x = next;
  }
  return values;
}

int StartDecade(long double bound) {
  const long double log = std::log10(bound);
  int e = 20;
  do {
    --e;
  } while (!(e <= log || e < -20));
  return e;
}

long double PowerOfTen(int exponent) { return std::pow(10.0L, static_cast<long double>(exponent)); }

std::vector<long double> LogXGridValues(long double min, long double max) {
  std::vector<long double> values;
  long double d = PowerOfTen(StartDecade(max) + 1);
  for (int pass = 0; pass < kMaxDecades; ++pass) {
    for (int k = 0; k <= 9; ++k) {
      const long double v = (10 - k) * d / 10;
      if (min < v && v < max) values.push_back(v);
      if (v < min) break;
    }
    d = d / 10;
    if (d < min || !(d > 0)) break;
  }
  return values;
}

std::vector<long double> LogYGridValues(long double min, long double max) {
  std::vector<long double> values;
  const long double span = std::log10(max) - std::log10(min);
  long double d = PowerOfTen(StartDecade(min));
  long double v = d;
  for (int pass = 0; pass < kMaxDecades; ++pass) {
    long double m = 0;
    do {
      m += 1;
      if (span > 4) m += 1;
      if (v >= min) values.push_back(v);
      v = m * d;
      if (span < 0.64L) v = (m / 2 + 1) * d;
      if (span < 0.45L) v = (m / 5 + 1) * d;
      if (span < 0.302L) v = (m / 10 + 1) * d;
      if (span < 0.15L) v = (m / 20 + 1) * d;
    } while (!(v >= 10 * d || v > max));
    d = 10 * d;
    v = d;
    // An infinite upper bound would let the decades grow for ever.
    if (v > max || !std::isfinite(d)) break;
  }
  return values;
}

std::vector<DecadeMark> LogXMarkDecades(long double min, long double max) {
  std::vector<DecadeMark> marks;
  long double d = PowerOfTen(StartDecade(max) + 1);
  for (int pass = 0; pass < kMaxDecades; ++pass) {
    marks.push_back({d, d <= max});
    d = d / 10;
    if (d < min || !(d > 0)) break;
  }
  return marks;
}

std::vector<DecadeMark> LogYMarkDecades(long double min, long double max) {
  std::vector<DecadeMark> marks;
  const long double logMax = std::log10(max);
  long double d = PowerOfTen(StartDecade(min));
  for (int pass = 0; pass < kMaxDecades; ++pass) {
    marks.push_back({d, d >= min});
    d = 10 * d;
    if (!(std::log10(d) < logMax)) break;
  }
  return marks;
}

}  // namespace kestrava
