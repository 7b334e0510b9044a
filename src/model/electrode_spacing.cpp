#include "model/electrode_spacing.h"

#include <array>
#include <cmath>
#include <stdexcept>

namespace kestrava {

namespace {

// The 6-point Gauss-Legendre rule on [-1, 1], in pairs +-x with one weight.
constexpr std::array<double, kNodesPerPiece> kAbscissa = {
    -0.9324695142031520278, -0.6612093864662645137, -0.2386191860831969086,
    0.2386191860831969086,  0.6612093864662645137,  0.9324695142031520278,
};
constexpr std::array<double, kNodesPerPiece> kWeight = {
    0.1713244923791703450, 0.3607615730481386076, 0.4679139345726910474,
    0.4679139345726910474, 0.3607615730481386076, 0.1713244923791703450,
};

// Where node j of piece p lies above the lower end, in ln r.
double OffsetInLnR(double pieceLength, int piece, int node) noexcept {
  return pieceLength * (piece + 0.5 * (1.0 + kAbscissa[static_cast<std::size_t>(node)]));
}

}  // namespace

SpacingQuadrature::SpacingQuadrature(ElectrodeSpacing spacing) : ab2_(spacing.ab2) {
  const double l = spacing.mn2;
  const double L = spacing.ab2;
  if (l == 0.0) return;
  // Quiet comparisons: a NaN is refused without raising the invalid flag.
  if (!(std::isgreater(l, 0.0) && std::isless(l, L) && std::isfinite(L)))
    throw std::invalid_argument("MN/2 must be above 0 and below AB/2");
  if (l < kIdealBelowSpacingRatio * L) return;

  lowerEnd_ = L - l;
  // ln((L + l) / (L - l)), without forming 2 l or L + l, which may overflow.
  const double length = std::log1p(2.0 * (l / lowerEnd_));
  pieces_ = static_cast<int>(std::ceil(length / kLongestPieceInLnR));
  pieceLength_ = length / pieces_;

  // The weight in ln r of a node at r is its Gauss weight times 1/r; taking
  // it relative to the lower end, (L - l) / r, keeps it in (0, 1].
  double sum = 0.0;
  for (int p = 0; p < pieces_; ++p)
    for (int j = 0; j < kNodesPerPiece; ++j)
      sum += kWeight[static_cast<std::size_t>(j)] * std::exp(-OffsetInLnR(pieceLength_, p, j));
  weightScale_ = 1.0 / sum;
}

QuadratureNode SpacingQuadrature::Node(int index) const noexcept {
  if (IsIdeal()) return {ab2_, 1.0};
  const int piece = index / kNodesPerPiece;
  const int node = index % kNodesPerPiece;
  const double offset = OffsetInLnR(pieceLength_, piece, node);
  return {lowerEnd_ * std::exp(offset),
          kWeight[static_cast<std::size_t>(node)] * std::exp(-offset) * weightScale_};
}

}  // namespace kestrava
