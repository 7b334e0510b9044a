/*
 * Turns stored point values and raw axis values into panel pixels: U and V give unrounded offsets,
 * which are rounded, then added to x0 or subtracted from yb in 64 bits before ClampPixel narrows
 * the result.
 */
#include "plotpanel/point_mapping.h"

#include "plotpanel/pixel_math.h"

#include <cmath>
#include <cstdint>

namespace kestrava {

long double PointMapping::U(long double storedX) const { return (storedX - xLower) * xScale; }

long double PointMapping::V(long double storedY) const {
  // On a linear axis with yMax 10, an inverted 2 lands where 8 would.
  const long double y = yInverted ? yMax - storedY : storedY;
  return (y - yLower) * yScale;
}

int PointMapping::Column(long double storedX) const {
  return ClampPixel(std::int64_t{x0} + RoundPixel(U(storedX)));
}

int PointMapping::Row(long double storedY) const { return ClampPixel(std::int64_t{yb} - RoundPixel(V(storedY))); }

int PointMapping::ColumnOfValue(long double value) const {
  // On a logarithmic axis the value must be above zero, or log10 gives nothing finite.
  const long double t = xLog ? std::log10(value) : value;
  return ClampPixel(std::int64_t{x0} + RoundPixel((t - xLower) * xScale));
}

int PointMapping::RowOfValue(long double value) const {
  // V is not used here, because it would mirror the marks when yInverted is set.
  const long double t = yLog ? std::log10(value) : value;
  return ClampPixel(std::int64_t{yb} - RoundPixel((t - yLower) * yScale));
}

lcl::TRect DotRect(const PointMapping& map, long double storedX, long double storedY, int penWidth, bool shrink) {
  using I = std::int64_t;
  const long double u = map.U(storedX), v = map.V(storedY);
  const I h = penWidth / 2, s = penWidth;
  const I ru = RoundPixel(u), rv = RoundPixel(v);
  // The left edge rounds the whole sum, the others add a rounded offset:
  // with a tie in u the two can differ by one, and that is the dot's shape.
  const long double leftExact = static_cast<long double>(I{map.x0} - h) + u;
  // With x0 = 11, penWidth 5 and u = 0.5, 9.5 rounds to 10 while right is 14: four columns, not
  // five.
  I left = RoundPixel(leftExact);
  I top = (I{map.yb} + h - s) - rv;
  I right = (I{map.x0} - h + s) + ru;
  I bottom = (I{map.yb} + h) - rv;
  // At whole offsets, a pen 3 wide shrinks to a single pixel.
  if (shrink) ++left, ++top, --right, --bottom;
  return {ClampPixel(left), ClampPixel(top), ClampPixel(right), ClampPixel(bottom)};
}

}  // namespace kestrava
