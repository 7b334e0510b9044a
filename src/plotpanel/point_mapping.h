#pragma once
// From plot values to panel pixels. The lower bound of an axis falls on the
// left (bottom) edge of the plot rectangle and the upper bound on its right
// (top) edge; x grows to the right and y downwards.
//
// Stored point values are already transformed (decimal logarithms on a
// logarithmic axis); axis values for grid lines and marks are not, and are
// transformed here. Offsets stay unrounded until the last step, and every
// rounding is RoundPixel: halves to even, clamped to the safe pixel range.

#include "lcl/geometry.h"

namespace kestrava {

struct PointMapping {
  bool xLog = false;
  bool yLog = false;
  long double xLower = 0;  // the transformed lower bounds: log10(XMin) or XMin
  long double yLower = 0;
  long double xScale = 0;  // pixels per transformed unit
  long double yScale = 0;
  int x0 = 0;  // LeftMargin: the column of the lower x bound
  int yb = 0;  // Height − BottomMargin: the row of the lower y bound
  bool yInverted = false;
  long double yMax = 0;  // YMax as the property holds it; inverted points are drawn at YMax − Y

  // Unrounded pixel offsets of a stored point from the lower bounds.
  long double U(long double storedX) const;
  long double V(long double storedY) const;  // with the inversion
  // x0 + round(u) and yb − round(v).
  int Column(long double storedX) const;
  int Row(long double storedY) const;

  // The column and row of an axis value, for grid lines and marks: the value
  // is transformed for a logarithmic axis; the inversion plays no part.
  int ColumnOfValue(long double value) const;
  int RowOfValue(long double value) const;
};

// The filled square of a dot for a pen `penWidth` wide (h = width div 2,
// s = width): left round(x0 − h + u), top (yb + h − s) − round(v), right
// (x0 − h + s) + round(u), bottom (yb + h) − round(v); one pixel smaller on
// every side when `shrink` is set (the calculated layer). With width 5 it
// covers columns x − 2 … x + 2 and rows y − 3 … y + 1 of the point (x, y).
lcl::TRect DotRect(const PointMapping& map, long double storedX, long double storedY, int penWidth, bool shrink);

}  // namespace kestrava
