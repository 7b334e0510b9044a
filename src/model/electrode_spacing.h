#pragma once
// Where a sounding point's electrodes stand, and the quadrature that turns
// ideal Schlumberger values into the value that geometry measures.
//
// With current electrodes at +-L (L = AB/2) and potential electrodes at +-l
// (l = MN/2), each current electrode's field at distance r is
// rhoS(r) / (2 pi r^2) per unit current, rhoS the ideal Schlumberger apparent
// resistivity. The voltage between M and N is therefore
//   (1 / pi) * integral from L - l to L + l of rhoS(r) / r^2 dr
// per unit current, and the geometric factor pi (L^2 - l^2) / (2 l) makes it
//   rho_a(L, l) = (L^2 - l^2) / (2 l) * integral of rhoS(r) / r^2 dr,
// a weighted mean of rhoS over [L - l, L + l]: a homogeneous earth gives its
// resistivity, and l -> 0 gives rhoS(L). A Wenner point of spacing a is
// L = 1.5 a, l = 0.5 a.
//
// SpacingQuadrature evaluates that mean with Gauss-Legendre rules in ln r:
// in ln r the integrand is rhoS(r) / r, rhoS varies on the scale of ln r (the
// filter samples ten to a decade), and 1/r is smooth there. The weights carry
// the 1/r and are normalised to sum 1, so the rule gives a homogeneous earth
// exactly whatever its nodes, and the gradient of the mean is the same
// weighted sum of the ideal gradients.
//
// The node count, the piece length and the ideal threshold come from measured
// errors (tools/numerics/finite_spacing_error.cpp prints the full table). The
// worst relative error against 12 nodes on pieces of 0.05 in ln r, over 88
// layered earths (two and three layers, resistivities 0.01 to 10000 times the
// top one, layers 0.05 to 3 times as thick as the top one, a five and a seven
// layer earth) and AB/2 from 0.01 to 300 times the top thickness:
//
//   MN/2 / AB/2   rhoS(AB/2) alone   6 nodes, one piece   6 nodes, pieces <= 0.7
//   1e-4          1.3e-7             2e-12                2e-12
//   0.01          1.3e-3             1e-12                1e-12
//   0.1           0.12               1e-12                1e-12
//   0.2           0.37               5e-11                5e-11
//   1/3 (Wenner)  0.71               1.6e-8               1.6e-8
//   0.5           0.92               1.8e-6               5e-10   (2 pieces)
//   0.9           2.2                1.9e-3               4e-10   (5 pieces)
//   0.99          18                 1.6e-2               2e-10   (8 pieces)
//
// So every point is within 2e-8 of the exact mean of the filter's values, far
// below the filter's own error (a few 1e-4) and any data's noise. Five nodes
// would leave 8.5e-7 for Wenner, four 4.8e-5; the floor of 1e-12 is the
// rounding of the filter's sum at high contrasts.
namespace kestrava {

// A sounding point's electrode half-spacings in metres: AB/2 of the current
// electrodes and MN/2 of the potential electrodes, 0 for the ideal
// Schlumberger array (MN -> 0).
//
// Any other array on a line (dipole-dipole, pole-dipole, pole-pole, electrodes
// wherever they stand) is given by the distances from the current electrodes
// A and B to the potential electrodes M and N, 0 for an electrode that is
// absent (at infinity): a pole-pole point has AM only, a pole-dipole point AM
// and AN. Such a point has am > 0, mn2 = 0 and ab2 its abscissa on the
// curve, the mean of its present distances (FourElectrodeSpacing). Schlumberger
// and Wenner points keep am = 0 and are described by ab2 and mn2 alone, so
// they are computed exactly as they always were.
struct ElectrodeSpacing {
  double ab2 = 0.0;
  double mn2 = 0.0;
  double am = 0.0;
  double an = 0.0;
  double bm = 0.0;
  double bn = 0.0;

  bool IsFourElectrode() const noexcept { return am != 0.0; }

  friend bool operator==(const ElectrodeSpacing&, const ElectrodeSpacing&) = default;
};

// A four-electrode point from its distances (0 = absent; am must be present),
// its abscissa the mean of the present distances: AB/2 for a Schlumberger
// layout, 1.5 a for Wenner, (n + 1) a for dipole-dipole, (n + 1/2) a for
// pole-dipole, a for pole-pole.
ElectrodeSpacing FourElectrodeSpacing(double am, double an, double bm, double bn) noexcept;

// The common arrays by their spacing a and separation n. Dipole-dipole: A and
// B a apart, M and N a apart, n a from B to M (K = pi a n (n + 1) (n + 2)).
// Pole-dipole: B far away, AM = n a, AN = (n + 1) a (K = 2 pi a n (n + 1)).
// Pole-pole: B and N far away, AM = a (K = 2 pi a).
ElectrodeSpacing DipoleDipoleSpacing(double a, double n) noexcept;
ElectrodeSpacing PoleDipoleSpacing(double a, double n) noexcept;
ElectrodeSpacing PolePoleSpacing(double a) noexcept;

// 1/AM - 1/AN - 1/BM + 1/BN over the present distances, in 1/m: the
// potential difference of a unit current in a unit-resistivity half-space
// times 2 pi, so that the geometric factor is K = 2 pi / this. Zero or not
// finite for a geometry that measures nothing (FourElectrodeProblem says why).
double FourElectrodeInverseDistanceSum(const ElectrodeSpacing& spacing) noexcept;

// Why a four-electrode geometry cannot be measured, for a message; nullptr
// for a sound one: every present distance finite and above 0, AM present,
// and a geometric factor that is finite and not zero.
const char* FourElectrodeProblem(const ElectrodeSpacing& spacing) noexcept;

// Below this MN/2 / AB/2 a point is taken as ideal, rhoS(AB/2) itself. That
// differs from the mean by at most 13 (MN/2 / AB/2)^2 relative over the earths
// above, 1.1e-8 at the threshold: less than the rule's own worst error, so the
// switch loses nothing.
inline constexpr double kIdealBelowSpacingRatio = 3e-5;

// Gauss-Legendre nodes per piece and the longest piece in ln r. A Wenner
// interval, ln 2 long, is one piece.
inline constexpr int kNodesPerPiece = 6;
inline constexpr double kLongestPieceInLnR = 0.7;

// One node: the spacing r (metres) at which to take the ideal value, and its
// weight.
struct QuadratureNode {
  double spacing;
  double weight;
};

// The nodes and weights for one geometry: the point's apparent resistivity is
// the sum over the nodes of weight * rhoS(spacing), taken in node order.
class SpacingQuadrature {
 public:
  // An ideal point (MN/2 = 0, or below kIdealBelowSpacingRatio * AB/2) has one
  // node, AB/2 with weight 1, whatever AB/2 is: the forward model decides
  // about AB/2 <= 0 as it always has. Otherwise the geometry must be physical,
  // 0 < MN/2 < AB/2 (both finite), or std::invalid_argument is thrown; so
  // it is for a four-electrode point, which is no mean of the ideal curve
  // over one dipole.
  explicit SpacingQuadrature(ElectrodeSpacing spacing);

  // The same rule over [lower, upper] (0 < lower < upper, both finite) in
  // ln r, never ideal: for integrals of the ideal curve whose ends are far
  // apart, where AB/2 -+ MN/2 would lose the lower end's digits.
  static SpacingQuadrature Interval(double lower, double upper);

  bool IsIdeal() const noexcept { return pieces_ == 0; }
  int NodeCount() const noexcept { return IsIdeal() ? 1 : pieces_ * kNodesPerPiece; }

  // index in 0 ... NodeCount() - 1. Spacings rise with the index, from above
  // AB/2 - MN/2 to below AB/2 + MN/2; the weights sum to 1 (to rounding).
  // Computed on each call, always to the same values.
  QuadratureNode Node(int index) const noexcept;

 private:
  SpacingQuadrature() = default;
  void Divide(double lower, double length);

  double ab2_ = 0.0;
  double lowerEnd_ = 0.0;     // AB/2 - MN/2
  double pieceLength_ = 0.0;  // in ln r
  int pieces_ = 0;
  double weightScale_ = 0.0;  // makes the weights sum to 1
};

}  // namespace kestrava
