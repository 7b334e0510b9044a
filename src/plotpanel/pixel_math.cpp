#include "plotpanel/pixel_math.h"

#include <algorithm>
#include <cmath>

namespace kestrava {

namespace {

constexpr long double kLimit = kPixelLimit;

bool Inside(long double v) { return v >= -kLimit && v <= kLimit; }

}  // namespace

long double RoundHalfEven(long double value) {
  // nearbyint follows the current rounding mode, which the program leaves
  // at its default: to nearest, ties to even.
  return std::nearbyint(value);
}

int RoundPixel(long double value) {
  if (!(value >= -kLimit)) return -kPixelLimit;  // also NaN
  if (value > kLimit) return kPixelLimit;
  return static_cast<int>(RoundHalfEven(value));
}

int ClampPixel(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, -kPixelLimit, kPixelLimit));
}

long double SafeScale(long double pixels, long double range) {
  if (range == 0) return 0;
  return pixels / range;
}

namespace {

// Moves (ax, ay) along the segment towards (bx, by) until it lies in the
// square: one edge at a time, each crossing worked out from whichever end
// lies nearer that edge, so it is as exact as the nearer end allows (and
// exact for lines along an axis, however far their ends are). False when
// the segment passes the square by.
bool MoveInside(long double& ax, long double& ay, long double bx, long double by) {
  // Where the line through a and b crosses `edge` of coordinate p (x or y),
  // in the other coordinate q, with the slope dq/dp.
  auto crossing = [](long double edge, long double pa, long double qa, long double pb, long double qb) {
    // Halves keep the difference of two far-apart values finite.
    const long double slope = (qb / 2 - qa / 2) / (pb / 2 - pa / 2);
    return std::abs(edge - pb) < std::abs(edge - pa) ? qb + (edge - pb) * slope : qa + (edge - pa) * slope;
  };
  for (int step = 0; step < 4 && !(Inside(ax) && Inside(ay)); ++step) {
    if (!Inside(ax)) {
      const bool low = ax < 0;
      if (low ? bx < -kLimit : bx > kLimit) return false;  // both beyond the same edge
      const long double edge = low ? -kLimit : kLimit;
      ay = crossing(edge, ax, ay, bx, by);
      ax = edge;
    } else {
      const bool low = ay < 0;
      if (low ? by < -kLimit : by > kLimit) return false;
      const long double edge = low ? -kLimit : kLimit;
      ax = crossing(edge, ay, ax, by, bx);
      ay = edge;
    }
    if (!std::isfinite(ax) || !std::isfinite(ay)) return false;
  }
  return Inside(ax) && Inside(ay);
}

}  // namespace

bool ClipToPixelRange(long double x0, long double y0, long double x1, long double y1, PixelSegment& out) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
  const long double fx = x0, fy = y0;
  if (!MoveInside(x0, y0, x1, y1) || !MoveInside(x1, y1, fx, fy)) return false;
  out.from = {RoundPixel(x0), RoundPixel(y0)};
  out.to = {RoundPixel(x1), RoundPixel(y1)};
  return true;
}

}  // namespace kestrava
