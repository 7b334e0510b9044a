#pragma once
// The one-pixel line: Bresenham's integer walk from the start point towards
// the end point, the end point itself left out, so that a polyline paints
// each of its joints once. Only the pixels inside a width × height area are
// visited, and the walk is clipped before it starts, so a line with far-away
// end points costs no more than the pixels it can paint.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace lcl {

// Calls plot(x, y, step) for every visited pixel; step counts from 0 at the
// start point, which lets dashed pens pick their pattern.
template <class Plot>
void RasterLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::int64_t width,
                std::int64_t height, Plot&& plot) {
  const std::int64_t dx = std::int64_t{x1} - x0;
  const std::int64_t dy = std::int64_t{y1} - y0;
  const std::int64_t adx = dx < 0 ? -dx : dx;
  const std::int64_t ady = dy < 0 ? -dy : dy;
  if (adx == 0 && ady == 0) return;

  // Walk along the major axis one pixel per step; the minor coordinate of
  // step i is the exact line rounded, halves away from the start point:
  // floor((2·i·minor + major) / (2·major)).
  const bool xMajor = adx >= ady;
  const std::int64_t major = xMajor ? adx : ady;
  const std::int64_t minor = xMajor ? ady : adx;
  const std::int64_t majorStart = xMajor ? x0 : y0;
  const std::int64_t minorStart = xMajor ? y0 : x0;
  const int majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const std::int64_t majorLimit = xMajor ? width : height;
  const std::int64_t minorLimit = xMajor ? height : width;

  std::int64_t first = 0;
  std::int64_t last = major - 1;  // the end point is not painted
  if (majorSign > 0) {
    first = std::max(first, -majorStart);
    last = std::min(last, majorLimit - 1 - majorStart);
  } else {
    first = std::max(first, majorStart - (majorLimit - 1));
    last = std::min(last, majorStart);
  }
  if (first > last) return;

  const std::int64_t twoMajor = 2 * major;
  const __int128 num = static_cast<__int128>(2) * first * minor + major;
  std::int64_t offset = static_cast<std::int64_t>(num / twoMajor);
  std::int64_t rest = static_cast<std::int64_t>(num % twoMajor);
  for (std::int64_t i = first; i <= last; ++i) {
    const std::int64_t m = majorStart + majorSign * i;
    const std::int64_t n = minorStart + minorSign * offset;
    if (n >= 0 && n < minorLimit) {
      if (xMajor)
        plot(static_cast<int>(m), static_cast<int>(n), i);
      else
        plot(static_cast<int>(n), static_cast<int>(m), i);
    }
    rest += 2 * minor;
    if (rest >= twoMajor) {
      rest -= twoMajor;
      ++offset;
    }
  }
}

}  // namespace lcl
