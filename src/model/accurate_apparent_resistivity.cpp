#include "model/accurate_apparent_resistivity.h"
#include "model/accurate_point_form.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/floating_point_check.h"
#include "model/electrode_spacing.h"
#include "model/hankel_j0_filter.h"
#include "model/hankel_j1_filter.h"
#include "model/transform_recurrence.h"
#include "model/vector_state.h"

namespace kestrava {

double ClampToModel(const TLayerModel& model, double value) {
  double lowest = model.Resistivity(1);
  double highest = lowest;
  for (int i = 2; i <= model.LayerCount(); ++i) {
    lowest = std::min(lowest, model.Resistivity(i));
    highest = std::max(highest, model.Resistivity(i));
  }
  if (!(lowest > 0.0)) return value;
  return std::clamp(value, lowest, highest);
}

namespace {

constexpr std::size_t kLength = kHankelJ1FilterLength;
using Samples = std::array<double, kLength>;

// Where 2 h1 lambda exceeds this, |u| of the top layer is below 4e-18 and
// T - rho1 (and every derivative but rho1's, which is exactly rho1 there)
// rounds to nothing against rho1: those samples are not computed.
constexpr double kTopLayerHidesBelow = 40.0;

// Samples at the small-lambda end whose weights together, times the largest
// resistivity over the smallest, stay below this are left out: their share of
// rho_a (T - rho1 there is at most the largest resistivity) and of its
// derivatives (d T / d ln rho_i is too, even where every layer has the same
// resistivity and T - rho1 vanishes) is below it relative to the smallest
// resistivity, far below the filter's own error.
constexpr double kNegligibleLowEnd = 1e-13;

struct Weights {
  std::array<double, kLength> c{};            // b_i j1_i
  std::array<double, kLength> cumulativeAbs{};  // sum of |c_j| for j <= i
};

const Weights& FilterWeights() {
  static const Weights weights = [] {
    Weights w;
    double cumulative = 0.0;
    for (std::size_t i = 0; i < kLength; ++i) {
      w.c[i] = HankelJ1Filter[i].base * HankelJ1Filter[i].j1;
      cumulative += std::abs(w.c[i]);
      w.cumulativeAbs[i] = cumulative;
    }
    return w;
  }();
  return weights;
}

// The range of samples [first, last) that can change the value.
struct SampleRange {
  std::size_t first = 0;
  std::size_t last = kLength;
};

SampleRange RangeFor(const TLayerModel& model, double ab2, const Weights& weights) {
  SampleRange range;
  const int n = model.LayerCount();
  const double rho1 = model.Resistivity(1);
  const double h1 = model.Thickness(1);
  // Only for a physical top layer: a negative or NaN thickness must reach the
  // exponential and fault there as it always has.
  if (h1 > 0.0 && ab2 > 0.0) {
    const double largestBase = kTopLayerHidesBelow * 0.5 * (ab2 / h1);
    while (range.last > 0 && HankelJ1Filter[range.last - 1].base > largestBase) --range.last;
  }
  double smallest = rho1;
  double largest = rho1;
  for (int i = 1; i <= n; ++i) {
    smallest = std::min(smallest, model.Resistivity(i));
    largest = std::max(largest, model.Resistivity(i));
  }
  if (smallest > 0.0 && std::isfinite(largest)) {
    const double contrast = largest / smallest;
    while (range.first < range.last && weights.cumulativeAbs[range.first] * contrast < kNegligibleLowEnd)
      ++range.first;
  }
  return range;
}


// The resistivity transform at samples first ... of lambda = base / distance,
// by the stable recurrence up from the half-space (model/transform_recurrence.h),
// with what the chain rule needs. Shared by the ideal value (J1 weights) and the potentials (J0 weights).
template <int Capacity>
struct TransformSamples {
  Samples t;
  std::array<Samples, Capacity - 1> towardsBelow;
  std::array<Samples, Capacity - 1> towardsThickness;
  // A layer is opaque at a sample where 2 h lambda > kTopLayerHidesBelow:
  // |u| < 4e-18 there, so its transform is its own resistivity to the last
  // bit and nothing below it needs computing. opaqueFrom[i - 1] is the first
  // such sample of layer i (samples rise in lambda); activeBelow[i - 1] the
  // samples layer i must be computed for, those no shallower layer hides.
  std::array<std::size_t, Capacity> opaqueFrom;
  std::array<std::size_t, Capacity> activeBelow;

  void FindOpaqueLayers(const TLayerModel& model, double distance, std::size_t first, std::size_t last) {
    const int n = model.LayerCount();
    std::size_t active = last;
    for (int i = 1; i < n; ++i) {
      const std::size_t layer = static_cast<std::size_t>(i - 1);
      activeBelow[layer] = active;
      std::size_t from = active;
      const double h = model.Thickness(i);
      // Only a physical thickness: anything else must reach the exponential.
      if (i > 1 && h > 0.0) {
        const double largestBase = kTopLayerHidesBelow * 0.5 * (distance / h);
        while (from > first && HankelJ1Filter[from - 1].base > largestBase) --from;
      }
      opaqueFrom[layer] = from;
      active = std::min(active, from);
    }
    activeBelow[static_cast<std::size_t>(n - 1)] = active;
  }

  // T at every active sample; topLayer(k, rho1, u, e) is called at each
  // sample the top layer computes, where the callers keep T - rho1 in their
  // own form from u so that it keeps its digits.
  template <class TopLayer>
  void Recur(const TLayerModel& model, const Samples& lambda, std::size_t first, bool wantGradient,
             TopLayer topLayer) {
    const int n = model.LayerCount();
    for (std::size_t k = first; k < activeBelow[static_cast<std::size_t>(n - 1)]; ++k) t[k] = model.Resistivity(n);
    for (int i = n - 1; i >= 1; --i) {
      const double rho = model.Resistivity(i);
      const double exponentFactor = -2.0 * model.Thickness(i);
      Samples& below = towardsBelow[static_cast<std::size_t>(i - 1)];
      Samples& thickness = towardsThickness[static_cast<std::size_t>(i - 1)];
      const std::size_t opaque = opaqueFrom[static_cast<std::size_t>(i - 1)];
      const std::size_t end = activeBelow[static_cast<std::size_t>(i - 1)];
      for (std::size_t k = first; k < opaque; ++k) {
        const LayerStep step = StepUp(rho, exponentFactor, lambda[k], t[k]);
        if (i == 1) topLayer(k, rho, step.u, step.e);
        if (wantGradient) {
          const LayerDerivatives derivatives = StepDerivatives(step);
          below[k] = derivatives.towardsBelow;
          thickness[k] = derivatives.towardsThickness;
        }
      }
      for (std::size_t k = opaque; k < end; ++k) t[k] = rho;
    }
  }

  // Adds weight * d T_k / d ln p of every parameter to the gradients (n
  // resistivities, then the thicknesses).
  void AddSampleGradient(int n, std::size_t k, double weight, double* rhoGradient, double* thicknessGradient) const {
    double chain = weight * t[k];
    int i = 1;
    for (; i < n; ++i) {
      const std::size_t layer = static_cast<std::size_t>(i - 1);
      if (k >= opaqueFrom[layer]) break;  // T_i = rho_i: all of it on rho_i
      const double below = towardsBelow[layer][k];
      rhoGradient[i - 1] += chain * (1.0 - below);
      thicknessGradient[i - 1] += chain * towardsThickness[layer][k];
      chain *= below;
    }
    rhoGradient[i - 1] += chain;
  }
};

template <int Capacity>
double ValueAndLogGradient(const TLayerModel& model, double ab2, std::span<double> logGradient) {
  const int n = model.LayerCount();
  assert(n >= 1 && n <= Capacity);
  const bool wantGradient = !logGradient.empty();
  assert(!wantGradient || logGradient.size() == static_cast<std::size_t>(2 * n - 1));

  ClearUpperVectorState();
  FloatingPointFaultCheck check;
  PinFloatingPointValues(ab2);

  const Weights& weights = FilterWeights();
  const double rho1 = model.Resistivity(1);
  // 1 / ab2 first, so AB/2 = 0 faults whatever the range.
  const double inverseAb2 = 1.0 / ab2;
  const SampleRange range = RangeFor(model, ab2, weights);

  Samples lambda;
  for (std::size_t k = range.first; k < range.last; ++k) lambda[k] = HankelJ1Filter[k].base * inverseAb2;

  TransformSamples<Capacity> transform;
  transform.FindOpaqueLayers(model, ab2, range.first, range.last);
  Samples excess;  // T - rho1, formed from u so that it keeps its own digits
  if (n == 1)
    for (std::size_t k = range.first; k < range.last; ++k) excess[k] = 0.0;
  transform.Recur(model, lambda, range.first, wantGradient,
                  [&excess](std::size_t k, double rho, double u, double) { excess[k] = -2.0 * rho * u / (1.0 + u); });

  double sum = 0.0;
  for (std::size_t k = range.first; k < range.last; ++k) sum += weights.c[k] * excess[k];
  const double value = rho1 + sum;

  if (wantGradient) {
    // rho_a = rho1 + sum_k c_k (T_k - rho1): d rho_a / d ln p is
    // sum_k c_k dT_k / d ln p, plus rho1 (1 - sum_k c_k) for p = rho1.
    std::array<double, 2 * Capacity - 1> gradient{};
    double* const rhoGradient = gradient.data();
    double* const thicknessGradient = gradient.data() + n;
    double weightSum = 0.0;
    for (std::size_t k = range.first; k < range.last; ++k) {
      weightSum += weights.c[k];
      transform.AddSampleGradient(n, k, weights.c[k], rhoGradient, thicknessGradient);
    }
    rhoGradient[0] += rho1 * (1.0 - weightSum);
    for (std::size_t j = 0; j < logGradient.size(); ++j) logGradient[j] = gradient[j] / value;
  }
  return ClampToModel(model, check.Finish(value));
}

double Dispatch(const TLayerModel& model, double ab2, std::span<double> logGradient) {
  if (model.LayerCount() <= kMaxLayers) return ValueAndLogGradient<kMaxLayers>(model, ab2, logGradient);
  if (model.LayerCount() <= kMostAccurateGradientLayers)
    return ValueAndLogGradient<kMostAccurateGradientLayers>(model, ab2, logGradient);
  throw std::invalid_argument("too many layers for the accurate forward model");
}

// The potential form. With T - rho1 = (rho_n - rho1) e1 + R, e1 =
// exp(-2 h1 lambda) the top layer's exponential,
//   P(r) = r * integral of T(lambda) J0(lambda r) d lambda
//        = rho1 + (rho_n - rho1) r / sqrt(r^2 + 4 h1^2) + sum_i j0_i R(b_i / r),
// because r * integral of J0(lambda r) d lambda = 1 and r * integral of
// exp(-2 h1 lambda) J0(lambda r) d lambda = r / sqrt(r^2 + 4 h1^2) exactly.
// P is the pole-pole apparent resistivity 2 pi r V / I. R vanishes at both
// ends (like lambda at the small end, like e1 at the large one): the J0
// weights are large and alternate where lambda is small, and a kernel tending
// to a constant there would meet their 7.7e-7 error on a constant, where R
// meets 1e-12 of its size. For two layers the analytic term is the first
// image of the series.
struct PoleValue {
  double value = 0.0;
  // d P / d ln p in fit order (not divided by P: the arrays combine these).
  std::array<double, 2 * kMostAccurateGradientLayers - 1> gradient{};
};

template <int Capacity>
void PoleResistivity(const TLayerModel& model, double r, bool wantGradient, PoleValue& out) {
  const int n = model.LayerCount();
  assert(n >= 1 && n <= Capacity);
  const std::span<const double> weights(HankelJ0Weights);

  const double rho1 = model.Resistivity(1);
  const double rhoN = model.Resistivity(n);
  const double inverseR = 1.0 / r;

  std::size_t last = kLength;
  double smallest = rho1;
  for (int i = 1; i <= n; ++i) smallest = std::min(smallest, model.Resistivity(i));
  const double h1 = model.Thickness(1);
  if (n > 1 && h1 > 0.0 && r > 0.0 && smallest > 0.0) {
    // Beyond 2 h1 lambda = X, R is below (2 rho1 + |rho_n - rho1|) exp(-X)
    // and the weights there sum to less than 16 in magnitude: X keeps that
    // below 1e-16 of the smallest resistivity whatever the contrast.
    const double excessScale = (2.0 * rho1 + std::abs(rhoN - rho1)) / smallest;
    if (std::isfinite(excessScale)) {
      const double cut = kTopLayerHidesBelow + std::log(excessScale);
      const double largestBase = cut * 0.5 * (r / h1);
      while (last > 0 && HankelJ1Filter[last - 1].base > largestBase) --last;
    }
  }

  Samples lambda;
  for (std::size_t k = 0; k < last; ++k) lambda[k] = HankelJ1Filter[k].base * inverseR;

  TransformSamples<Capacity> transform;
  transform.FindOpaqueLayers(model, r, 0, last);
  const double step = rhoN - rho1;
  Samples remainder;  // R = T - rho1 - (rho_n - rho1) e1
  Samples topExponential;
  if (n == 1)
    for (std::size_t k = 0; k < last; ++k) remainder[k] = 0.0;
  transform.Recur(model, lambda, 0, wantGradient, [&](std::size_t k, double rho, double u, double e) {
    remainder[k] = -2.0 * rho * u / (1.0 + u) - step * e;
    topExponential[k] = e;
  });

  double sum = 0.0;
  for (std::size_t k = 0; k < last; ++k) sum += weights[k] * remainder[k];
  // r / sqrt(r^2 + 4 h1^2) and 4 h1^2 / (r^2 + 4 h1^2), free of overflow and
  // of the cancellation 1 - g^2 would suffer where r >> h1.
  double image = 0.0;
  double imageShare = 0.0;
  if (n > 1) {
    const double hypotenuse = std::hypot(r, 2.0 * h1);
    image = r / hypotenuse;
    const double s = 2.0 * h1 / hypotenuse;
    imageShare = s * s;
  }
  out.value = rho1 + step * image + sum;

  if (wantGradient) {
    double* const rhoGradient = out.gradient.data();
    double* const thicknessGradient = out.gradient.data() + n;
    std::fill(out.gradient.begin(), out.gradient.begin() + (2 * n - 1), 0.0);
    // The samples: sum_k j0_k (dT_k / d ln p) for every parameter, as for the
    // ideal value; then what the analytic term and the e1 in R add.
    double weightSum = 0.0;
    double topSum = 0.0;        // sum_k j0_k e1_k
    double topExponentSum = 0.0;  // sum_k j0_k e1_k ln(e1_k)
    for (std::size_t k = 0; k < last; ++k) {
      weightSum += weights[k];
      if (n > 1) {
        topSum += weights[k] * topExponential[k];
        topExponentSum += weights[k] * topExponential[k] * (-2.0 * h1 * lambda[k]);
      }
      transform.AddSampleGradient(n, k, weights[k], rhoGradient, thicknessGradient);
    }
    // P = rho1 (1 - sum j0) + sum j0 T + (rho_n - rho1)(image - sum j0 e1).
    rhoGradient[0] += rho1 * (1.0 - weightSum);
    if (n > 1) {
      const double imageLessSamples = image - topSum;
      rhoGradient[0] -= rho1 * imageLessSamples;
      rhoGradient[n - 1] += rhoN * imageLessSamples;
      // d image / d ln h1 = -image * imageShare; d e1 / d ln h1 = e1 ln(e1).
      thicknessGradient[0] += step * (-image * imageShare - topExponentSum);
    }
  }
}

template <int Capacity>
double SpacingValueAndLogGradient(const TLayerModel& model, ElectrodeSpacing spacing,
                                  std::span<double> logGradient) {
  [[maybe_unused]] const int n = model.LayerCount();
  const bool wantGradient = !logGradient.empty();
  assert(!wantGradient || logGradient.size() == static_cast<std::size_t>(2 * n - 1));

  ClearUpperVectorState();
  FloatingPointFaultCheck check;
  PinFloatingPointValues(spacing.ab2, spacing.mn2);
  const double L = spacing.ab2;
  const double l = spacing.mn2;
  // Current electrodes at +-L, potential electrodes at +-l: each potential
  // electrode sees one current electrode at L - l and the other at L + l, and
  // with the geometric factor pi (L^2 - l^2) / (2 l)
  //   rho_a = (L + l) / (2 l) P(L - l) - (L - l) / (2 l) P(L + l)
  //         = P(L - l) + (L - l) / (2 l) (P(L - l) - P(L + l)).
  // A homogeneous earth gives its resistivity exactly; a Wenner point (L =
  // 1.5 a, l = 0.5 a) is 2 P(a) - P(2 a). The difference loses the digits
  // of (L - l) / (2 l), at MN/2 = AB/2 / 1000 three of P's twelve.
  const double nearDistance = L - l;
  const double farDistance = L + l;
  const double farWeight = nearDistance / (2.0 * l);
  PoleValue near;
  PoleValue far;
  PoleResistivity<Capacity>(model, nearDistance, wantGradient, near);
  PoleResistivity<Capacity>(model, farDistance, wantGradient, far);
  const double value = near.value + farWeight * (near.value - far.value);
  if (wantGradient)
    for (std::size_t j = 0; j < logGradient.size(); ++j)
      logGradient[j] = (near.gradient[j] + farWeight * (near.gradient[j] - far.gradient[j])) / value;
  return ClampToModel(model, check.Finish(value));
}

// The J0 weights reach down to lambda = 4.1e-6 / r. Under a cover of
// conductance S = sum h_i / rho_i, a transform reaches the resistivity
// rho_max beneath only where lambda rho_max S is small: the kernel keeps its
// shape down to lambda_c ~ 1 / (rho_max S), below the filter's reach where r
// is small against rho_max S (the current spreads along the cover far beyond
// the electrodes, and the potentials carry a large common part that the
// array's difference takes out again). Measured on two-layer earths, the
// potential form's error is at most about 3e-8 (rho_max / rho_min)
// (lambda_0 / lambda_c)^2, lambda_0 = 4.1e-6 / (AB/2 - MN/2); where that
// could exceed 1e-9 the point is the mean of the ideal curve
// (SpacingQuadrature) instead, which needs no potential. Resistive basements
// under a thick conductive cover at short spacings take that path; it is
// exact there but costs more.
constexpr double kPotentialErrorFactor = 3e-8;
constexpr double kPotentialErrorAllowed = 1e-9;

}  // namespace

bool PotentialFormReaches(const TLayerModel& model, double nearDistance) {
  const int n = model.LayerCount();
  double highest = model.Resistivity(1);
  double lowest = highest;
  double conductance = 0.0;
  for (int i = 1; i <= n; ++i) {
    highest = std::max(highest, model.Resistivity(i));
    lowest = std::min(lowest, model.Resistivity(i));
  }
  for (int i = 1; i < n; ++i) conductance += model.Thickness(i) / model.Resistivity(i);
  const double reach = HankelJ1Filter[0].base * highest * conductance / nearDistance;  // lambda_0 / lambda_c
  // Quiet comparison: a model that is not physical goes on to fault where
  // the recurrence always has.
  return !std::isgreater(kPotentialErrorFactor * (highest / lowest) * reach * reach, kPotentialErrorAllowed);
}

namespace {

// sum_i w_i rhoS(r_i) over the nodes, with its log-gradient sum_i w_i rhoS_i
// g_i / rho_a: a mean of the ideal curve.
double MeanOfIdealCurve(const TLayerModel& model, std::span<const QuadratureNode> nodes,
                        std::span<double> logGradient) {
  std::array<double, 2 * kMostAccurateGradientLayers - 1> nodeGradient;
  const std::span<double> node =
      logGradient.empty() ? std::span<double>{} : std::span<double>(nodeGradient.data(), logGradient.size());
  std::fill(logGradient.begin(), logGradient.end(), 0.0);
  FloatingPointFaultCheck check;
  double value = 0.0;
  for (const QuadratureNode& at : nodes) {
    const double share = at.weight * Dispatch(model, at.spacing, node);
    value += share;
    for (std::size_t j = 0; j < logGradient.size(); ++j) logGradient[j] += share * node[j];
  }
  for (double& g : logGradient) g /= value;
  return ClampToModel(model, check.Finish(value));
}

// The two-node Gauss rule in ln r over [L - l, L + l]: nodes at
// sqrt(L^2 - l^2) exp(+-atanh(l / L) / sqrt(3)), weights carrying the 1 / r
// of rhoS(r) / r^2 in ln r and summing to 1, so that a homogeneous earth keeps
// its resistivity exactly.
std::array<QuadratureNode, 2> TwoNodeRule(ElectrodeSpacing spacing) {
  const double L = spacing.ab2;
  const double l = spacing.mn2;
  const double centre = std::sqrt((L - l) * (L + l));
  const double offset = std::atanh(l / L) / std::sqrt(3.0);
  const double lower = centre * std::exp(-offset);
  const double upper = centre * std::exp(offset);
  const double lowerWeight = 1.0 / (1.0 + lower / upper);
  return {{{lower, lowerWeight}, {upper, 1.0 - lowerWeight}}};
}

// A four-electrode point. With the distances r_i of AM, AN, BM and BN and
// signs +, -, -, + (an absent electrode's terms dropped),
//   rho_a = sum_i s_i P(r_i) / r_i / sum_i s_i / r_i,
// P the pole-pole value. Where the sum of the potentials cancels (a
// dipole-dipole point at large n loses about 2 n^2 of P's digits) or P is
// out of the filter's reach (PotentialFormReaches), each pair of potentials is
// taken as an integral of the ideal curve instead:
//   P(x) / x - P(y) / y = integral from x to y of rhoS(s) / s^2 ds,
// (P(x) / x alone with y at infinity), which needs no potential and keeps
// every digit. Its one-signed arrays (Schlumberger-like layouts, pole-dipole,
// pole-pole) are means of rhoS with positive weights and lie within the
// layers' resistivities; a dipole-dipole point is a difference of two such
// means and may leave them (over a resistive base it first dips below the
// top layer's resistivity), so it is not clamped.
//
// Above kFourElectrodeCancellationAllowed times the result the terms' own
// sizes would cancel.

// The integral of rhoS / s^2 from a pole term's distance out to infinity is
// taken by the Gauss rule of SpacingQuadrature up to this many times the
// earth's longest length scale, and as rho_n / R beyond it, where rhoS is
// rho_n to within (scale / R)^2.
constexpr double kTailBeyondEarthScale = 1e4;

struct SignedNodes {
  std::vector<QuadratureNode> nodes;  // weight carries the interval's sign and 1/lo - 1/hi
  double tail = 0.0;                  // the coefficient of rho_n
};

// Appends the nodes of integral from x to y of rhoS / s^2 ds (x, y > 0;
// y = infinity allowed, x = y gives nothing), times sign.
void AddIdealIntegral(const TLayerModel& model, double x, double y, double sign, SignedNodes& out) {
  if (x == y) return;
  if (x > y) {
    std::swap(x, y);
    sign = -sign;
  }
  if (std::isinf(y)) {
    double depth = 0.0;
    double conductance = 0.0;
    double transverse = 0.0;
    double highest = model.Resistivity(1);
    double lowest = highest;
    for (int i = 1; i <= model.LayerCount(); ++i) {
      highest = std::max(highest, model.Resistivity(i));
      lowest = std::min(lowest, model.Resistivity(i));
    }
    for (int i = 1; i < model.LayerCount(); ++i) {
      depth += model.Thickness(i);
      conductance += model.Thickness(i) / model.Resistivity(i);
      transverse += model.Thickness(i) * model.Resistivity(i);
    }
    // Beyond these the ideal curve has settled on rho_n: the cover's depth,
    // and how far current spreads along a conductive or resistive cover.
    const double scale = std::max({x, depth, highest * conductance, transverse / lowest});
    const double far = kTailBeyondEarthScale * scale;
    out.tail += sign / far;
    y = far;
  }
  const SpacingQuadrature rule = SpacingQuadrature::Interval(x, y);
  const double length = sign * (1.0 / x - 1.0 / y);
  for (int i = 0; i < rule.NodeCount(); ++i) {
    const QuadratureNode node = rule.Node(i);
    out.nodes.push_back({node.spacing, length * node.weight});
  }
}

// Whether the numerator's weight on rhoS / s^2, the step function
// H(s - AM) - H(s - AN) + H(s - BN) - H(s - BM) (infinity for an absent
// electrode), keeps one sign: then rho_a is a mean of rhoS.
bool IsOneSignedMean(double am, double an, double bm, double bn) {
  const std::array<double, 4> at = {am, an, bm, bn};
  const auto weight = [&](double s) {
    const auto step = [s](double x) { return s > x ? 1 : 0; };
    return step(am) - step(an) + step(bn) - step(bm);
  };
  bool positive = false;
  bool negative = false;
  for (const double x : at) {
    if (std::isinf(x)) continue;
    // Just beyond each break point the weight takes every value it has.
    const int w = weight(std::nextafter(x, std::numeric_limits<double>::infinity()));
    positive = positive || w > 0;
    negative = negative || w < 0;
  }
  return !(positive && negative);
}

double FourElectrodeDispatch(const TLayerModel& model, const ElectrodeSpacing& spacing,
                             std::span<double> logGradient) {
  if (const char* problem = FourElectrodeProblem(spacing))
    throw std::invalid_argument(std::string("the point's electrodes must have ") + problem);
  const int n = model.LayerCount();
  if (n > kMostAccurateGradientLayers) throw std::invalid_argument("too many layers for the accurate forward model");
  const bool wantGradient = !logGradient.empty();
  assert(!wantGradient || logGradient.size() == static_cast<std::size_t>(2 * n - 1));

  const std::array<double, 4> distance = {spacing.am, spacing.an, spacing.bm, spacing.bn};
  constexpr std::array<double, 4> kSign = {1.0, -1.0, -1.0, 1.0};
  const double inverseSum = FourElectrodeInverseDistanceSum(spacing);
  double termSizes = 0.0;
  double nearest = spacing.am;
  for (const double r : distance)
    if (r != 0.0) {
      termSizes += 1.0 / r;
      nearest = std::min(nearest, r);
    }
  const auto orEndless = [](double r) { return r != 0.0 ? r : std::numeric_limits<double>::infinity(); };
  const double am = orEndless(spacing.am), an = orEndless(spacing.an);
  const double bm = orEndless(spacing.bm), bn = orEndless(spacing.bn);
  const bool positiveMean = IsOneSignedMean(am, an, bm, bn);

  std::array<double, 2 * kMostAccurateGradientLayers - 1> gradient{};
  double numerator = 0.0;
  FloatingPointFaultCheck check;
  if (termSizes <= kFourElectrodeCancellationAllowed * std::abs(inverseSum) && PotentialFormReaches(model, nearest)) {
    ClearUpperVectorState();
    for (std::size_t i = 0; i < distance.size(); ++i) {
      const double r = distance[i];
      if (r == 0.0) continue;
      PoleValue pole;
      if (n <= kMaxLayers)
        PoleResistivity<kMaxLayers>(model, r, wantGradient, pole);
      else
        PoleResistivity<kMostAccurateGradientLayers>(model, r, wantGradient, pole);
      const double factor = kSign[i] / r;
      numerator += factor * pole.value;
      for (std::size_t j = 0; j < logGradient.size(); ++j) gradient[j] += factor * pole.gradient[j];
    }
  } else {
    SignedNodes signedNodes;
    AddIdealIntegral(model, am, an, 1.0, signedNodes);
    if (spacing.bm != 0.0 || spacing.bn != 0.0) AddIdealIntegral(model, bn, bm, 1.0, signedNodes);
    std::array<double, 2 * kMostAccurateGradientLayers - 1> nodeGradient;
    const std::span<double> node =
        wantGradient ? std::span<double>(nodeGradient.data(), logGradient.size()) : std::span<double>{};
    for (const QuadratureNode& at : signedNodes.nodes) {
      const double share = at.weight * Dispatch(model, at.spacing, node);
      numerator += share;
      for (std::size_t j = 0; j < node.size(); ++j) gradient[j] += share * node[j];
    }
    const double tail = signedNodes.tail * model.Resistivity(n);
    numerator += tail;
    if (wantGradient) gradient[static_cast<std::size_t>(n - 1)] += tail;
  }
  const double value = numerator / inverseSum;
  for (std::size_t j = 0; j < logGradient.size(); ++j) logGradient[j] = gradient[j] / numerator;
  const double checked = check.Finish(value);
  return positiveMean ? ClampToModel(model, checked) : checked;
}

double SpacingDispatch(const TLayerModel& model, ElectrodeSpacing spacing, std::span<double> logGradient) {
  if (spacing.IsFourElectrode()) return FourElectrodeDispatch(model, spacing, logGradient);
  const SpacingQuadrature rule(spacing);  // refuses a geometry that cannot stand
  if (rule.IsIdeal()) return Dispatch(model, spacing.ab2, logGradient);
  if (model.LayerCount() > kMostAccurateGradientLayers)
    throw std::invalid_argument("too many layers for the accurate forward model");
  if (spacing.mn2 < kPotentialFromSpacingRatio * spacing.ab2) {
    FloatingPointFaultCheck check;
    PinFloatingPointValues(spacing.ab2, spacing.mn2);
    const std::array<QuadratureNode, 2> nodes = TwoNodeRule(spacing);
    return check.Finish(MeanOfIdealCurve(model, nodes, logGradient));
  }
  if (!PotentialFormReaches(model, spacing.ab2 - spacing.mn2)) {
    std::array<QuadratureNode, 64> nodes;
    const int count = rule.NodeCount();
    if (count > static_cast<int>(nodes.size())) throw std::invalid_argument("MN/2 too close to AB/2");
    for (int i = 0; i < count; ++i) nodes[static_cast<std::size_t>(i)] = rule.Node(i);
    return MeanOfIdealCurve(model, std::span(nodes.data(), static_cast<std::size_t>(count)), logGradient);
  }
  return model.LayerCount() <= kMaxLayers
             ? SpacingValueAndLogGradient<kMaxLayers>(model, spacing, logGradient)
             : SpacingValueAndLogGradient<kMostAccurateGradientLayers>(model, spacing, logGradient);
}

}  // namespace

// The decisions of SpacingDispatch and FourElectrodeDispatch that the
// electrodes alone make, in the same order.
AccuratePointForm AccuratePointFormOf(const ElectrodeSpacing& spacing) {
  AccuratePointForm form;
  if (spacing.IsFourElectrode()) {
    if (FourElectrodeProblem(spacing) != nullptr) return form;
    const std::array<double, 4> distance = {spacing.am, spacing.an, spacing.bm, spacing.bn};
    constexpr std::array<double, 4> kSign = {1.0, -1.0, -1.0, 1.0};
    const double inverseSum = FourElectrodeInverseDistanceSum(spacing);
    double termSizes = 0.0;
    double nearest = spacing.am;
    for (std::size_t i = 0; i < distance.size(); ++i) {
      const double r = distance[i];
      if (r == 0.0) continue;
      termSizes += 1.0 / r;
      nearest = std::min(nearest, r);
      form.distance[static_cast<std::size_t>(form.count)] = r;
      form.factor[static_cast<std::size_t>(form.count)] = kSign[i] / r;
      ++form.count;
    }
    if (!(termSizes <= kFourElectrodeCancellationAllowed * std::abs(inverseSum))) return AccuratePointForm{};
    const auto orEndless = [](double r) { return r != 0.0 ? r : std::numeric_limits<double>::infinity(); };
    form.kind = AccuratePointForm::Kind::FourElectrode;
    form.divisor = inverseSum;
    form.nearest = nearest;
    form.clamp = IsOneSignedMean(orEndless(spacing.am), orEndless(spacing.an), orEndless(spacing.bm),
                                 orEndless(spacing.bn));
    form.amplification = termSizes / std::abs(inverseSum);
    return form;
  }
  try {
    if (SpacingQuadrature(spacing).IsIdeal()) {
      form.kind = AccuratePointForm::Kind::Ideal;
      form.count = 1;
      form.distance[0] = spacing.ab2;
      form.factor[0] = 1.0;
      return form;
    }
  } catch (const std::invalid_argument&) {
    return form;  // refused where it is evaluated
  }
  if (spacing.mn2 < kPotentialFromSpacingRatio * spacing.ab2) {
    const std::array<QuadratureNode, 2> nodes = TwoNodeRule(spacing);
    form.kind = AccuratePointForm::Kind::IdealMean;
    form.count = 2;
    form.distance = {nodes[0].spacing, nodes[1].spacing, 0.0, 0.0};
    form.factor = {nodes[0].weight, nodes[1].weight, 0.0, 0.0};
    return form;
  }
  const double L = spacing.ab2;
  const double l = spacing.mn2;
  form.kind = AccuratePointForm::Kind::Dipole;
  form.count = 2;
  form.distance = {L - l, L + l, 0.0, 0.0};
  form.factor[0] = (L - l) / (2.0 * l);
  form.nearest = L - l;
  form.amplification = 1.0 + 2.0 * form.factor[0];
  return form;
}

double AccurateApparentResistivity(const TLayerModel& model, double ab2) { return Dispatch(model, ab2, {}); }

double AccurateApparentResistivityAndLogGradient(const TLayerModel& model, double ab2,
                                                 std::span<double> logGradient) {
  return Dispatch(model, ab2, logGradient);
}

}  // namespace kestrava

namespace kestrava {

double AccurateApparentResistivity(const TLayerModel& model, ElectrodeSpacing spacing) {
  return SpacingDispatch(model, spacing, {});
}

double AccurateApparentResistivityAndLogGradient(const TLayerModel& model, ElectrodeSpacing spacing,
                                                 std::span<double> logGradient) {
  return SpacingDispatch(model, spacing, logGradient);
}

double AccuratePolePoleApparentResistivity(const TLayerModel& model, double r) {
  ClearUpperVectorState();
  FloatingPointFaultCheck check;
  PinFloatingPointValues(r);
  PoleValue pole;
  if (model.LayerCount() <= kMaxLayers)
    PoleResistivity<kMaxLayers>(model, r, false, pole);
  else if (model.LayerCount() <= kMostAccurateGradientLayers)
    PoleResistivity<kMostAccurateGradientLayers>(model, r, false, pole);
  else
    throw std::invalid_argument("too many layers for the accurate forward model");
  return ClampToModel(model, check.Finish(pole.value));
}

}  // namespace kestrava
