#include "model/electrode_spacing.h"

#include <algorithm>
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

ElectrodeSpacing FourElectrodeSpacing(double am, double an, double bm, double bn) noexcept {
  double sum = 0.0;
  int present = 0;
  for (const double r : {am, an, bm, bn})
    if (r != 0.0) {
      sum += r;
      ++present;
    }
  ElectrodeSpacing spacing;
  spacing.ab2 = present > 0 ? sum / present : 0.0;
  spacing.am = am;
  spacing.an = an;
  spacing.bm = bm;
  spacing.bn = bn;
  return spacing;
}

ElectrodeSpacing DipoleDipoleSpacing(double a, double n) noexcept {
  return FourElectrodeSpacing((n + 1) * a, (n + 2) * a, n * a, (n + 1) * a);
}

ElectrodeSpacing PoleDipoleSpacing(double a, double n) noexcept { return FourElectrodeSpacing(n * a, (n + 1) * a, 0, 0); }

ElectrodeSpacing PolePoleSpacing(double a) noexcept { return FourElectrodeSpacing(a, 0, 0, 0); }

double FourElectrodeInverseDistanceSum(const ElectrodeSpacing& spacing) noexcept {
  const auto inverse = [](double r) { return r != 0.0 ? 1.0 / r : 0.0; };
  // Pairs first: AM - AN and BN - BM are each of one sign for any array on a
  // line, so only their difference can cancel.
  return (inverse(spacing.am) - inverse(spacing.an)) - (inverse(spacing.bm) - inverse(spacing.bn));
}

const char* FourElectrodeProblem(const ElectrodeSpacing& spacing) noexcept {
  if (!std::isgreater(spacing.am, 0.0) || !std::isfinite(spacing.am))
    return "a distance AM above 0 (A and M present)";
  for (const double r : {spacing.an, spacing.bm, spacing.bn})
    if (!(std::isgreaterequal(r, 0.0) && std::isfinite(r))) return "distances above 0, or 0 for an absent electrode";
  const double sum = FourElectrodeInverseDistanceSum(spacing);
  // Below 1e-12 of its largest term the difference is rounding: the
  // electrodes sit on the same equipotential and measure nothing.
  const auto inverse = [](double r) { return r != 0.0 ? 1.0 / r : 0.0; };
  const double largest = std::max({inverse(spacing.am), inverse(spacing.an), inverse(spacing.bm), inverse(spacing.bn)});
  if (!std::isfinite(sum) || !(std::abs(sum) > 1e-12 * largest))
    return "electrodes whose geometric factor is finite (M and N not on one equipotential)";
  return nullptr;
}

SpacingQuadrature::SpacingQuadrature(ElectrodeSpacing spacing) : ab2_(spacing.ab2) {
  if (spacing.IsFourElectrode())
    throw std::invalid_argument(
        "the 70-coefficient filter computes Schlumberger and Wenner points only; a point of another array "
        "needs the accurate engine");
  const double l = spacing.mn2;
  const double L = spacing.ab2;
  if (l == 0.0) return;
  // Quiet comparisons: a NaN is refused without raising the invalid flag.
  if (!(std::isgreater(l, 0.0) && std::isless(l, L) && std::isfinite(L)))
    throw std::invalid_argument("MN/2 must be above 0 and below AB/2");
  if (l < kIdealBelowSpacingRatio * L) return;

  // ln((L + l) / (L - l)), without forming 2 l or L + l, which may overflow.
  Divide(L - l, std::log1p(2.0 * (l / (L - l))));
}

SpacingQuadrature SpacingQuadrature::Interval(double lower, double upper) {
  if (!(std::isgreater(lower, 0.0) && std::isless(lower, upper) && std::isfinite(upper)))
    throw std::invalid_argument("an interval of the quadrature must lie above 0");
  SpacingQuadrature rule;
  rule.Divide(lower, std::log(upper / lower));
  return rule;
}

void SpacingQuadrature::Divide(double lower, double length) {
  lowerEnd_ = lower;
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
