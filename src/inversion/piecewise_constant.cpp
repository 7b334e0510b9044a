/*
 * Fills a table of least deviations one row per number of pieces, each row built from the row
 * before, then follows the recorded cuts back from the end of the sequence to emit the pieces.
 * Both phases share the running sums, which yield a piece's deviation and its mean without
 * visiting its values again.
 */
#include "inversion/piecewise_constant.h"

#include <cassert>
#include <cmath>
#include <limits>

namespace kestrava {

std::vector<Piece> PiecewiseConstantFit(std::span<const double> values, int pieces) {
  const int n = static_cast<int>(values.size());
  // This also rules out an empty sequence: pieces cannot be at least 1 and at most 0.
  assert(pieces >= 1 && pieces <= n);
  // Prefix sums give each candidate piece's squared deviation in O(1):
  // sum (v - mean)^2 = sum v^2 - (sum v)^2 / count.
  std::vector<double> sum(static_cast<std::size_t>(n) + 1, 0.0);
  std::vector<double> squares(sum.size(), 0.0);
  for (int i = 0; i < n; ++i) {
    sum[static_cast<std::size_t>(i) + 1] = sum[static_cast<std::size_t>(i)] + values[static_cast<std::size_t>(i)];
    squares[static_cast<std::size_t>(i) + 1] =
        squares[static_cast<std::size_t>(i)] + values[static_cast<std::size_t>(i)] * values[static_cast<std::size_t>(i)];
  }
  auto deviation = [&sum, &squares](int begin, int end) {
    const double s = sum[static_cast<std::size_t>(end)] - sum[static_cast<std::size_t>(begin)];
    const double q = squares[static_cast<std::size_t>(end)] - squares[static_cast<std::size_t>(begin)];
    // Values 1 and 3 give s = 4 and q = 10, so 10 - 16 / 2 = 2. For nearly equal values rounding
    // can push the difference just below 0, hence the clamp. begin < end must hold, or the count
    // is 0.
    return std::max(0.0, q - s * s / (end - begin));
  };

  // best[p][e]: the least deviation of values [0, e) in p + 1 pieces; cut[p][e]
  // where its last piece begins.
  const std::size_t width = static_cast<std::size_t>(n) + 1;
  constexpr double kNone = std::numeric_limits<double>::infinity();
  std::vector<double> best(static_cast<std::size_t>(pieces) * width, kNone);
  std::vector<int> cut(best.size(), 0);
  auto at = [width](int p, int e) { return static_cast<std::size_t>(p) * width + static_cast<std::size_t>(e); };
  for (int e = 1; e <= n; ++e) best[at(0, e)] = deviation(0, e);
  // b starts at p because the p pieces before the last need a value each, and stops short of e so
  // that the last one has a value too.
  for (int p = 1; p < pieces; ++p)
    for (int e = p + 1; e <= n; ++e)
      for (int b = p; b < e; ++b) {
        const double candidate = best[at(p - 1, b)] + deviation(b, e);
        // Strict, so among equal candidates the smallest b, tried first, stays.
        if (candidate < best[at(p, e)]) {
          best[at(p, e)] = candidate;
          cut[at(p, e)] = b;
        }
      }

  std::vector<Piece> result(static_cast<std::size_t>(pieces));
  int end = n;
  for (int p = pieces - 1; p >= 0; --p) {
    // For 1, 1, 5 in two pieces cut[at(1, 3)] is 2: the last piece is {2, 1, 5}, and the first
    // runs from 0 to that cut, {0, 2, 1}.
    const int begin = p == 0 ? 0 : cut[at(p, end)];
    result[static_cast<std::size_t>(p)] = {begin, end - begin,
                                           (sum[static_cast<std::size_t>(end)] - sum[static_cast<std::size_t>(begin)]) /
                                               (end - begin)};
    end = begin;
  }
  return result;
}

}  // namespace kestrava
