#pragma once
// Which values of an axis get a grid line and which get a mark text: plain
// functions over the axis bounds, so the lists can be checked exactly and
// the drawing only maps them to pixels.
//
// Linear axes: lines and marks at the multiples of the interval from the
// first one not below the lower bound up to the upper bound (with a relative
// slack of 1e-6). Logarithmic axes: grid lines inside the decades, mark texts
// at the decades themselves. Every list is bounded whatever the input: a
// linear axis stops at an interval that is not positive or no longer
// advances, and is cut only where a capped interval could never take it.

#include <vector>

namespace kestrava {

// The linear grid's interval, enlarged so that the axis holds at
// most one interval per 8 pixels of `extent` (the panel's width or height).
// Returns the interval to use and store. An extent of 0 or less leaves the
// interval as it is (nothing can be shown there anyway).
long double CappedInterval(long double min, long double max, long double interval, int extent);

// The linear grid's first mark: Round(min / interval + 0.4999) · interval, the first
// multiple of the interval not below min − 0.0001 · interval. Rounded in the
// floating domain, so it never overflows. An interval of 0 gives min.
long double FirstMarkValue(long double min, long double interval);

// The values from `start` while value ≤ max · 1.000001, each the previous
// plus the interval (accumulated, as the grid walks them); `interval` is
// meant to be one CappedInterval returned for the same `extent`. Empty for
// an interval that is not positive; it stops when adding the interval no
// longer changes the value. Two guards cut only what a capped interval
// never yields on a sane axis: at most floor(extent / 8) + 2 values up to
// max, and at most 65536 values in the slack above it.
std::vector<long double> LinearAxisValues(long double start, long double max, long double interval, int extent);

// The exponent e of the decade the logarithmic steps start from: the
// largest integer not above log10(bound), limited to −21 … 19.
int StartDecade(long double bound);

// 10 raised to an integer power.
long double PowerOfTen(int exponent);

// Logarithmic X grid: every m · 10^j (m = 1 … 9, not above 10^20) strictly
// between min and max, in the order drawn (descending). min and max must be
// positive (the grid step repairs them first).
std::vector<long double> LogXGridValues(long double min, long double max);

// Logarithmic Y grid: per decade D from the one at or below min upwards, the
// multiples of D whose density follows the number of decades the axis spans
// (1, 2, 4, 6, 8 beyond 4 decades; 1 … 9; then halves, fifths, tenths and
// twentieths of D on shorter axes), wherever they lie in [min, max], in the
// order drawn (ascending; a value may come twice). min and max positive.
std::vector<long double> LogYGridValues(long double min, long double max);

// A decade visited by a logarithmic mark step: the mark event is raised for
// every one, its text written only where `written` is set.
struct DecadeMark {
  long double value = 0;
  bool written = false;
};

// Logarithmic X marks: from the decade above max down to the last one not
// below min (descending); written when value ≤ max.
std::vector<DecadeMark> LogXMarkDecades(long double min, long double max);

// Logarithmic Y marks: from the decade at or below min upwards while
// log10(value) < log10(max) after it (ascending); written when value ≥ min.
// A decade equal to max gets no text.
std::vector<DecadeMark> LogYMarkDecades(long double min, long double max);

}  // namespace kestrava
