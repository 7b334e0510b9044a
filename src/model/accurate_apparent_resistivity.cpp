#include "model/accurate_apparent_resistivity.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <stdexcept>

#include "model/floating_point_check.h"
#include "model/hankel_j1_filter.h"
#include "model/vector_state.h"

namespace kestrava {

namespace {

constexpr std::size_t kLength = kHankelJ1FilterLength;
using Samples = std::array<double, kLength>;

// As in ApparentResistivity: below this exponent std::exp returns exactly +0.
constexpr double kExpIsZeroBelow = -746.0;

// Where 2 h1 lambda exceeds this, |u| of the top layer is below 4e-18 and
// T - rho1 (and every derivative but rho1's, which is exactly rho1 there)
// rounds to nothing against rho1: those samples are not computed.
constexpr double kTopLayerHidesBelow = 40.0;

// Samples at the small-lambda end whose weights together, times the model's
// contrast, stay below this are left out: their share of rho_a is below it
// relative to the smallest resistivity, far below the filter's own error.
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
  double spread = 0.0;
  for (int i = 1; i <= n; ++i) {
    smallest = std::min(smallest, model.Resistivity(i));
    spread = std::max(spread, std::abs(model.Resistivity(i) - rho1));
  }
  if (smallest > 0.0 && std::isfinite(spread)) {
    const double contrast = spread / smallest;
    while (range.first < range.last && weights.cumulativeAbs[range.first] * contrast < kNegligibleLowEnd)
      ++range.first;
  }
  return range;
}

// The resistivity range of the model: a last guard on the result (see below).
double ClampToModel(const TLayerModel& model, double value) {
  double lowest = model.Resistivity(1);
  double highest = lowest;
  for (int i = 2; i <= model.LayerCount(); ++i) {
    lowest = std::min(lowest, model.Resistivity(i));
    highest = std::max(highest, model.Resistivity(i));
  }
  if (!(lowest > 0.0)) return value;
  // An apparent resistivity is a weighted mean of the layers' and cannot leave
  // their range; the filter's error (1e-8 relative) can at most graze a bound
  // by rounding, and the value is then the bound itself.
  return std::clamp(value, lowest, highest);
}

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

  // As for the 70-coefficient filter (see inversion/sounding_jacobian.cpp):
  //   d ln T' / d ln T   = e (1 - a^2) / (1 - u^2)          (towardsBelow)
  //   d ln T' / d ln rho = 1 - towardsBelow
  //   d ln T' / d ln h   = -2 u ln(e) / (1 - u^2)           (towardsThickness)
  std::array<Samples, Capacity - 1> towardsBelow;
  std::array<Samples, Capacity - 1> towardsThickness;

  // A layer is opaque at a sample where 2 h lambda > kTopLayerHidesBelow:
  // |u| < 4e-18 there, so its transform is its own resistivity to the last
  // bit and nothing below it needs computing. opaqueFrom[i - 1] is the first
  // such sample of layer i (samples rise in lambda); activeBelow[i - 1] the
  // samples layer i must be computed for, those no shallower layer hides.
  std::array<std::size_t, Capacity> opaqueFrom;
  std::array<std::size_t, Capacity> activeBelow;
  std::size_t active = range.last;
  for (int i = 1; i < n; ++i) {
    const std::size_t layer = static_cast<std::size_t>(i - 1);
    activeBelow[layer] = active;
    std::size_t from = active;
    const double h = model.Thickness(i);
    // Only a physical thickness: anything else must reach the exponential.
    if (i > 1 && h > 0.0) {
      const double largestBase = kTopLayerHidesBelow * 0.5 * (ab2 / h);
      while (from > range.first && HankelJ1Filter[from - 1].base > largestBase) --from;
    }
    opaqueFrom[layer] = from;
    active = std::min(active, from);
  }
  activeBelow[static_cast<std::size_t>(n - 1)] = active;

  Samples t;
  Samples excess;  // T - rho1, formed from u so that it keeps its own digits
  for (std::size_t k = range.first; k < activeBelow[static_cast<std::size_t>(n - 1)]; ++k) t[k] = model.Resistivity(n);
  if (n == 1)
    for (std::size_t k = range.first; k < range.last; ++k) excess[k] = 0.0;
  for (int i = n - 1; i >= 1; --i) {
    const double rho = model.Resistivity(i);
    const double exponentFactor = -2.0 * model.Thickness(i);
    Samples& below = towardsBelow[static_cast<std::size_t>(i - 1)];
    Samples& thickness = towardsThickness[static_cast<std::size_t>(i - 1)];
    const std::size_t opaque = opaqueFrom[static_cast<std::size_t>(i - 1)];
    const std::size_t end = activeBelow[static_cast<std::size_t>(i - 1)];
    for (std::size_t k = range.first; k < opaque; ++k) {
      const double a = (rho - t[k]) / (t[k] + rho);
      const double exponent = exponentFactor * lambda[k];
      const double e = exponent < kExpIsZeroBelow ? 0.0 : std::exp(exponent);
      const double u = a * e;
      t[k] = (1.0 - u) * rho / (1.0 + u);
      if (i == 1) excess[k] = -2.0 * rho * u / (1.0 + u);
      if (wantGradient) {
        const double inverseOneMinusUSquared = 1.0 / ((1.0 - u) * (1.0 + u));
        below[k] = e * (1.0 - a) * (1.0 + a) * inverseOneMinusUSquared;
        thickness[k] = -2.0 * u * exponent * inverseOneMinusUSquared;
      }
    }
    for (std::size_t k = opaque; k < end; ++k) t[k] = rho;
  }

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
      double chain = weights.c[k] * t[k];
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

}  // namespace

double AccurateApparentResistivity(const TLayerModel& model, double ab2) { return Dispatch(model, ab2, {}); }

double AccurateApparentResistivityAndLogGradient(const TLayerModel& model, double ab2,
                                                 std::span<double> logGradient) {
  return Dispatch(model, ab2, logGradient);
}

}  // namespace kestrava
