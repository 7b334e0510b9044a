#pragma once
// The optimal piecewise-constant fit of a sequence: the cut into a given
// number of contiguous pieces that minimises the sum of squared deviations
// from each piece's mean (dynamic programming over the cut positions,
// O(pieces * n^2)). The automatic fits cut the smooth model's log
// resistivities into layers with it.
#include <span>
#include <vector>

namespace kestrava {

struct Piece {
  int first = 0;  // index of the piece's first value
  int count = 0;  // values in the piece, at least 1
  double mean = 0;
};

// pieces in 1 ... values.size(). The pieces in order, covering every value
// once. Of equal cuts the one with the earlier cuts wins, so the result is
// the same on every run.
std::vector<Piece> PiecewiseConstantFit(std::span<const double> values, int pieces);

}  // namespace kestrava
