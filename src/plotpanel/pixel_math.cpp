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

bool ClipToPixelRange(long double x0, long double y0, long double x1, long double y1, PixelSegment& out) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
  if (!(Inside(x0) && Inside(y0) && Inside(x1) && Inside(y1))) {
    // Liang–Barsky against the square. The work is done on half the
    // distances, which is exact in binary and keeps the difference of two
    // finite values finite however far apart they lie.
    const long double hdx = x1 / 2 - x0 / 2, hdy = y1 / 2 - y0 / 2;
    long double t0 = 0, t1 = 1;
    // p·t ≤ q must hold along the visible part.
    auto edge = [&](long double p, long double q) {
      if (p == 0) return q >= 0;
      const long double r = q / p;
      if (p < 0) {
        if (r > t1) return false;
        t0 = std::max(t0, r);
      } else {
        if (r < t0) return false;
        t1 = std::min(t1, r);
      }
      return true;
    };
    if (!(edge(-hdx, x0 / 2 + kLimit / 2) && edge(hdx, kLimit / 2 - x0 / 2) && edge(-hdy, y0 / 2 + kLimit / 2) &&
          edge(hdy, kLimit / 2 - y0 / 2)))
      return false;
    const long double nx0 = x0 + t0 * hdx + t0 * hdx, ny0 = y0 + t0 * hdy + t0 * hdy;
    const long double nx1 = x0 + t1 * hdx + t1 * hdx, ny1 = y0 + t1 * hdy + t1 * hdy;
    x0 = nx0, y0 = ny0, x1 = nx1, y1 = ny1;
  }
  out.from = {RoundPixel(x0), RoundPixel(y0)};
  out.to = {RoundPixel(x1), RoundPixel(y1)};
  return true;
}

}  // namespace kestrava
