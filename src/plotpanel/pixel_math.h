#pragma once
// Turning extended-precision plot values into pixel coordinates without
// undefined behaviour. Axis bounds, scales and stored points may be huge,
// tiny or not finite; converting such a value to int directly is undefined,
// so every conversion goes through a clamp to a range far wider than any
// panel can be. A point pushed to that range is still cut off by the plot
// rectangle, exactly as it would have been at its true position.

#include "lcl/geometry.h"

#include <cstdint>

namespace kestrava {

// Farther out than any bitmap the panel draws on, and small enough that sums
// of a few such coordinates stay inside int and inside what Qt's rasteriser
// handles exactly.
inline constexpr int kPixelLimit = 1 << 22;

// Round to the nearest integer, halves to the even neighbour, staying in the
// floating domain (so it never overflows).
long double RoundHalfEven(long double value);

// RoundHalfEven, clamped to ±kPixelLimit; NaN goes to -kPixelLimit.
int RoundPixel(long double value);

// An integer pixel sum computed in 64 bits, clamped to ±kPixelLimit.
int ClampPixel(std::int64_t value);

// pixels / range for a scale factor; 0 when the range is exactly 0, so that a
// range too small to be pulled apart never divides by zero.
long double SafeScale(long double pixels, long double range);

// The part of the segment (x0, y0)–(x1, y1) inside the square ±kPixelLimit,
// in whole pixels. Endpoints already inside are only rounded; an endpoint
// outside is moved along the segment to the square's edge, so the visible
// part keeps its direction (exactly for lines along an axis; a slanted line
// with both ends beyond some 1e19 pixels only as far as extended precision
// can tell). False when nothing of it is inside or a coordinate is not
// finite.
struct PixelSegment {
  lcl::TPoint from;
  lcl::TPoint to;
};
bool ClipToPixelRange(long double x0, long double y0, long double x1, long double y1, PixelSegment& out);

}  // namespace kestrava
