#include "model/accurate_sounding_curve.h"

#include <algorithm>
#include <memory>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "model/accurate_apparent_resistivity.h"
#include "model/exponential_cutoff.h"
#include "model/floating_point_check.h"
#include "model/hankel_j1_filter.h"
#include "model/vector_state.h"

namespace kestrava {

namespace {

constexpr std::size_t kCurveFilterLength = kHankelJ1FilterLength;
constexpr int kNodes = AccurateSoundingCurve::kLagrangeNodes;
static_assert(kNodes % 2 == 0, "the interpolation is centred on the step that holds the point");
// Nodes below the step that holds an abscissa (the others are at and above it).
constexpr int kNodesBelow = kNodes / 2 - 1;
// The grid samples one point's folded weights cover.
constexpr std::size_t kBand = kCurveFilterLength + kNodes - 1;

// An offset within this of a grid step (in steps) is on the grid: the
// point then uses the filter's weights as they are.
constexpr double kOnGrid = 1e-9;

// Where 2 h lambda exceeds this a layer hides everything below it (|u| <
// 4e-18: its transform is its own resistivity to the last bit), as in the
// point-by-point engine.
constexpr double kLayerHidesBelow = 40.0;

// The interpolation's error is one of the transform's size, that is of the
// largest resistivity: measured on two-layer earths, about 3e-14 of it in a
// value and 1e-12 in a log-gradient times the value. Where a conductive
// base pulls the curve below this share of the largest resistivity (a
// contrast beyond 3e4, at long spacings), the error could exceed 3e-8 of the
// value and the point is computed alone instead.
constexpr double kSharedDownTo = 3e-5;

// ln of the ratio between neighbouring bases, from the ends of the table.
double GridStep() {
  return std::log(HankelJ1Filter[kCurveFilterLength - 1].base / HankelJ1Filter[0].base) /
         static_cast<double>(kCurveFilterLength - 1);
}

// The Lagrange weights at offset delta (in steps, 0 < delta < 1) of the
// nodes x_m = m - kNodesBelow, m = 0 ... kNodes - 1, in product form:
//   L_m(delta) = prod_q (delta - x_q) * v_m / (delta - x_m),
//   v_m = 1 / prod_{q != m} (x_m - x_q) = (-1)^(kNodes - 1 - m) / (m! (kNodes - 1 - m)!).
std::array<double, kNodes> LagrangeWeights(double delta) {
  static const std::array<double, kNodes> nodeWeights = [] {
    std::array<double, kNodes> v{};
    for (int m = 0; m < kNodes; ++m) {
      double product = 1.0;
      for (int q = 0; q < kNodes; ++q)
        if (q != m) product *= static_cast<double>(m - q);
      v[static_cast<std::size_t>(m)] = 1.0 / product;
    }
    return v;
  }();
  double all = 1.0;
  for (int q = 0; q < kNodes; ++q) all *= delta - static_cast<double>(q - kNodesBelow);
  std::array<double, kNodes> weights{};
  for (int m = 0; m < kNodes; ++m)
    weights[static_cast<std::size_t>(m)] =
        all * nodeWeights[static_cast<std::size_t>(m)] / (delta - static_cast<double>(m - kNodesBelow));
  return weights;
}

// The filter's weights on T - rho1: c_i = b_i j1_i.
const std::array<double, kCurveFilterLength>& CurveFilterWeights() {
  static const std::array<double, kCurveFilterLength> weights = [] {
    std::array<double, kCurveFilterLength> c{};
    for (std::size_t i = 0; i < kCurveFilterLength; ++i) c[i] = HankelJ1Filter[i].base * HankelJ1Filter[i].j1;
    return c;
  }();
  return weights;
}

bool SharesGrid(const ElectrodeSpacing& spacing) {
  if (spacing.IsFourElectrode() || spacing.mn2 != 0.0) {
    // A finite MN/2 below the ideal limit is an ideal point too, but only
    // SpacingQuadrature knows that limit, and it refuses bad geometry.
    if (spacing.IsFourElectrode()) return false;
    try {
      if (!SpacingQuadrature(spacing).IsIdeal()) return false;
    } catch (const std::invalid_argument&) {
      return false;  // refused where it is evaluated, as always
    }
  }
  // A spacing whose abscissae overflow (a subnormal AB/2) faults one by one,
  // as it always has.
  return std::isfinite(spacing.ab2) && spacing.ab2 > 0.0 &&
         std::isfinite(HankelJ1Filter[kCurveFilterLength - 1].base * (1.0 / spacing.ab2));
}

// Reused between evaluations, so that a fit allocates nothing after its first.
struct Workspace {
  std::vector<double> excess;    // T - rho1 at each grid sample
  std::vector<double> gradient;  // d (T - rho1) / d ln p, 2n - 1 a sample
  std::vector<std::size_t> alone;  // the grid's points computed alone this time
};

Workspace& ThreadWorkspace() {
  thread_local Workspace workspace;
  return workspace;
}

// Where the recurrence below carries the transform as a fraction, the
// fraction is brought back to a denominator of 1 after this many layers: each
// layer scales numerator and denominator by about rho + T, at most 2 rho_max,
// and the gradient's D N (the square of that scale) stays far from overflow
// and underflow for any resistivity within 1e-40 ... 1e40.
constexpr int kLayersBetweenScaling = 3;

// T - rho1 at samples 0 ... last - 1 of the grid (and, when gradient is not
// empty, its derivatives in ln p, parameter after parameter: gradient[j *
// stride + k]), by the stable recurrence up from the deepest layer the sample
// sees. With u = a e, a = (rho - T) / (rho + T), e = exp(-2 h lambda),
//   T' = rho (1 - u) / (1 + u)
//   d ln T' / d ln T   = e (1 - a^2) / (1 - u^2)
//   d ln T' / d ln rho = 1 - that
//   d ln T' / d ln h   = -2 u ln(e) / (1 - u^2),
// as in the point-by-point engine. Here T = N / D is carried as a fraction:
// with p = rho D + N and q = (rho D - N) e, u = q / p and
//   T' = rho (p - q) / (p + q),
//   e (1 - a^2) / (1 - u^2) = 4 rho e D N / ((p - q)(p + q)),
//   -2 u ln(e) / (1 - u^2)  = -2 p q ln(e) / ((p - q)(p + q)),
// so that a value costs one division a sample rather than two a layer.
void SampleTransform(const TLayerModel& model, double gridStart, double step, std::size_t last,
                     std::span<double> excess, std::span<double> gradient, std::size_t stride) {
  const int n = model.LayerCount();
  const bool wantGradient = !gradient.empty();
  const double rho1 = model.Resistivity(1);
  struct Layer {
    double rho;
    double exponentFactor;  // -2 h
    double thickness;
  };
  std::array<Layer, kMostAccurateGradientLayers> layers;
  for (int i = 1; i <= n; ++i) {
    const double rho = model.Resistivity(i);
    layers[static_cast<std::size_t>(i - 1)] = {rho, -2.0 * model.Thickness(i), model.Thickness(i)};
  }
  std::array<double, kMostAccurateGradientLayers> below{};
  std::array<double, kMostAccurateGradientLayers> thickness{};
  for (std::size_t k = 0; k < last; ++k) {
    const double lambda = std::exp(gridStart + step * static_cast<double>(k));
    // The deepest layer this sample sees: one whose 2 h lambda exceeds
    // kLayerHidesBelow hides the rest (a thickness that is not physical must
    // reach the exponential and fault there).
    int deepest = n;
    for (int i = 2; i < n; ++i) {
      const double h = layers[static_cast<std::size_t>(i - 1)].thickness;
      if (h > 0.0 && 2.0 * h * lambda > kLayerHidesBelow) {
        deepest = i;
        break;
      }
    }
    double numerator = layers[static_cast<std::size_t>(deepest - 1)].rho;
    double denominator = 1.0;
    double topP = 1.0;
    double topQ = 0.0;
    int sinceScaled = 0;
    for (int i = deepest - 1; i >= 1; --i) {
      const std::size_t layer = static_cast<std::size_t>(i - 1);
      const double rho = layers[layer].rho;
      const double exponent = layers[layer].exponentFactor * lambda;
      const double e = exponent < kExpIsZeroBelow ? 0.0 : std::exp(exponent);
      const double scaledRho = rho * denominator;
      const double p = scaledRho + numerator;
      const double q = (scaledRho - numerator) * e;
      if (wantGradient) {
        const double inverse = 1.0 / ((p - q) * (p + q));
        below[layer] = 4.0 * scaledRho * e * numerator * inverse;
        thickness[layer] = -2.0 * p * q * exponent * inverse;
      }
      if (i == 1) {
        topP = p;
        topQ = q;
        break;
      }
      numerator = rho * (p - q);
      denominator = p + q;
      if (++sinceScaled == kLayersBetweenScaling) {
        numerator /= denominator;
        denominator = 1.0;
        sinceScaled = 0;
      }
    }
    // T - rho1 = -2 rho1 u / (1 + u) from u, so that it keeps its own digits.
    const double inverseTop = 1.0 / (topP + topQ);
    excess[k] = -2.0 * rho1 * topQ * inverseTop;
    if (!wantGradient) continue;
    double chain = rho1 * (topP - topQ) * inverseTop;  // T
    const auto add = [&](int parameter, double value) {
      gradient[static_cast<std::size_t>(parameter) * stride + k] += value;
    };
    for (int j = 0; j < 2 * n - 1; ++j) gradient[static_cast<std::size_t>(j) * stride + k] = 0.0;
    for (int i = 1; i < deepest; ++i) {
      const std::size_t layer = static_cast<std::size_t>(i - 1);
      add(i - 1, chain * (1.0 - below[layer]));
      add(n + i - 1, chain * thickness[layer]);
      chain *= below[layer];
    }
    add(deepest - 1, chain);
    add(0, -rho1);  // of T - rho1
  }
}

// sum of a[i] b[i] in four interleaved partial sums s_j over i = j mod 4
// (which the compiler may not form itself without leave to reassociate),
// held as two pairs so that the baseline's two-wide vector instructions
// compute them: the same sums, rounding for rounding, as four scalars.
double Dot(const double* a, const double* b, std::size_t count) {
  using Pair = double __attribute__((vector_size(16)));
  const auto load = [](const double* at) {
    Pair pair;
    std::memcpy(&pair, at, sizeof pair);
    return pair;
  };
  Pair low = {0.0, 0.0};   // s0, s1
  Pair high = {0.0, 0.0};  // s2, s3
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    low += load(a + i) * load(b + i);
    high += load(a + i + 2) * load(b + i + 2);
  }
  double s0 = low[0];
  for (; i < count; ++i) s0 += a[i] * b[i];
  return (s0 + high[0]) + (low[1] + high[1]);
}

}  // namespace

struct AccurateSoundingCurve::Plan {
  // An ideal point on the shared grid: its folded weights apply to grid
  // samples first ... first + kBand - 1.
  struct GridPoint {
    std::size_t point;
    std::size_t first;
  };

  std::vector<ElectrodeSpacing> spacings;
  std::vector<GridPoint> gridPoints;
  std::vector<double> weights;     // kBand per grid point
  std::vector<std::size_t> alone;  // the points computed one by one
  double gridStart = 0.0;          // ln lambda of grid sample 0
  std::size_t gridSize = 0;
};

namespace {

// Folding the interpolation into the weights costs about what twenty
// evaluations of the curve do; an automatic fit sets up hundreds of fits of
// one sounding, and a profile's soundings often share their spacings. The
// last few plans made on this thread are kept for curves of the same spacings.
constexpr std::size_t kPlansKept = 4;

}  // namespace

AccurateSoundingCurve::AccurateSoundingCurve() : plan_(std::make_shared<const Plan>()) {}

std::size_t AccurateSoundingCurve::Size() const noexcept { return plan_->spacings.size(); }

AccurateSoundingCurve::AccurateSoundingCurve(std::span<const double> ab2) {
  std::vector<ElectrodeSpacing> spacings;
  spacings.reserve(ab2.size());
  for (const double s : ab2) spacings.push_back(ElectrodeSpacing{s});
  *this = AccurateSoundingCurve(spacings);
}

AccurateSoundingCurve::AccurateSoundingCurve(std::span<const ElectrodeSpacing> spacings) {
  thread_local std::array<std::shared_ptr<const Plan>, kPlansKept> kept;
  thread_local std::size_t next = 0;
  for (const std::shared_ptr<const Plan>& plan : kept)
    if (plan && std::ranges::equal(plan->spacings, spacings)) {
      plan_ = plan;
      return;
    }
  auto plan = std::make_shared<Plan>();
  plan->spacings.assign(spacings.begin(), spacings.end());
  MakePlan(*plan);
  plan_ = plan;
  kept[next] = plan_;
  next = (next + 1) % kPlansKept;
}

void AccurateSoundingCurve::MakePlan(Plan& plan) {
  const double step = GridStep();
  const double lnFirstBase = std::log(HankelJ1Filter[0].base);
  // ln of each shared point's smallest abscissa; the grid starts kNodesBelow
  // steps below the smallest of them, that of the longest spacing.
  std::vector<std::pair<std::size_t, double>> shared;
  for (std::size_t point = 0; point < plan.spacings.size(); ++point) {
    if (SharesGrid(plan.spacings[point]))
      shared.emplace_back(point, lnFirstBase - std::log(plan.spacings[point].ab2));
    else
      plan.alone.push_back(point);
  }
  if (shared.empty()) return;
  double lowest = shared.front().second;
  for (const auto& [point, start] : shared) lowest = std::min(lowest, start);
  plan.gridStart = lowest - kNodesBelow * step;

  plan.weights.assign(shared.size() * kBand, 0.0);
  for (std::size_t s = 0; s < shared.size(); ++s) {
    const auto [point, start] = shared[s];
    const double offset = (start - plan.gridStart) / step;
    double whole = std::floor(offset);
    double delta = offset - whole;
    if (delta > 1.0 - kOnGrid) {
      whole += 1.0;
      delta = 0.0;
    } else if (delta < kOnGrid) {
      delta = 0.0;
    }
    const std::size_t first = static_cast<std::size_t>(whole) - kNodesBelow;
    plan.gridPoints.push_back({point, first});
    plan.gridSize = std::max(plan.gridSize, first + kBand);
    double* const weights = plan.weights.data() + s * kBand;
    if (delta == 0.0) {
      std::copy(CurveFilterWeights().begin(), CurveFilterWeights().end(), weights + kNodesBelow);
      continue;
    }
    // T(b_i / s) ~ sum_m L_m(delta) T(grid[whole + i + m]): weight c_i L_m
    // on grid sample whole + i + m, that is band position i + m + kNodesBelow.
    const std::array<double, kNodes> lagrange = LagrangeWeights(delta);
    const std::array<double, kCurveFilterLength>& c = CurveFilterWeights();
    for (std::size_t m = 0; m < static_cast<std::size_t>(kNodes); ++m) {
      const double share = lagrange[m];
      double* const shifted = weights + m;
      for (std::size_t i = 0; i < kCurveFilterLength; ++i) shifted[i] += c[i] * share;
    }
  }
}

void AccurateSoundingCurve::Calculate(const TLayerModel& model, std::span<double> values) const {
  Evaluate(model, values, {});
}

void AccurateSoundingCurve::CalculateWithLogGradient(const TLayerModel& model, std::span<double> values,
                                                     std::span<double> logGradients) const {
  Evaluate(model, values, logGradients);
}

void AccurateSoundingCurve::Evaluate(const TLayerModel& model, std::span<double> values,
                                     std::span<double> logGradients) const {
  const Plan& plan = *plan_;
  const int n = model.LayerCount();
  const std::size_t parameters = static_cast<std::size_t>(2 * n - 1);
  const bool wantGradient = !logGradients.empty();
  if (values.size() != plan.spacings.size() || (wantGradient && logGradients.size() != plan.spacings.size() * parameters))
    throw std::invalid_argument("one value (and one gradient) per point of the curve");

  for (const std::size_t point : plan.alone) {
    const std::span<double> gradient =
        wantGradient ? logGradients.subspan(point * parameters, parameters) : std::span<double>{};
    values[point] = AccurateApparentResistivityAndLogGradient(model, plan.spacings[point], gradient);
  }
  if (plan.gridPoints.empty()) return;
  if (n > kMostAccurateGradientLayers) throw std::invalid_argument("too many layers for the accurate forward model");

  ClearUpperVectorState();
  FloatingPointFaultCheck check;
  const double step = GridStep();
  const double rho1 = model.Resistivity(1);
  // Beyond 2 h1 lambda = kLayerHidesBelow the top layer hides the earth:
  // T - rho1 and all its derivatives vanish there, and so do the samples.
  std::size_t last = plan.gridSize;
  if (const double h1 = model.Thickness(1); h1 > 0.0 && n > 1) {
    const double largest = std::log(kLayerHidesBelow / (2.0 * h1));
    if (largest < plan.gridStart + step * static_cast<double>(plan.gridSize - 1))
      last = largest < plan.gridStart ? 0 : static_cast<std::size_t>((largest - plan.gridStart) / step) + 1;
    last = std::min(last, plan.gridSize);
  }

  Workspace& workspace = ThreadWorkspace();
  workspace.excess.resize(plan.gridSize);
  workspace.alone.clear();
  if (wantGradient) workspace.gradient.resize(plan.gridSize * parameters);
  const std::span<double> excess(workspace.excess);
  const std::span<double> sampleGradient =
      wantGradient ? std::span<double>(workspace.gradient.data(), plan.gridSize * parameters) : std::span<double>{};
  SampleTransform(model, plan.gridStart, step, last, excess, sampleGradient, plan.gridSize);

  double highest = rho1;
  for (int i = 2; i <= n; ++i) highest = std::max(highest, model.Resistivity(i));

  std::array<double, 2 * kMostAccurateGradientLayers - 1> gradient{};
  double total = 0.0;
  for (std::size_t s = 0; s < plan.gridPoints.size(); ++s) {
    const Plan::GridPoint& at = plan.gridPoints[s];
    const double* const weights = plan.weights.data() + s * kBand;
    const std::size_t end = at.first >= last ? 0 : std::min(kBand, last - at.first);
    const double value = rho1 + Dot(weights, excess.data() + at.first, end);
    // Quiet comparison: a model that is not physical faults in Finish below.
    if (std::isless(value, kSharedDownTo * highest)) {
      workspace.alone.push_back(at.point);
      continue;
    }
    if (wantGradient) {
      for (std::size_t j = 0; j < parameters; ++j)
        gradient[j] = Dot(weights, sampleGradient.data() + j * plan.gridSize + at.first, end);
      gradient[0] += rho1;
      double* const out = logGradients.data() + at.point * parameters;
      for (std::size_t j = 0; j < parameters; ++j) out[j] = gradient[j] / value;
    }
    total += value;
    values[at.point] = value;
  }
  check.Finish(total);
  for (const Plan::GridPoint& at : plan.gridPoints) values[at.point] = ClampToModel(model, values[at.point]);
  for (const std::size_t point : workspace.alone) {
    const std::span<double> gradient =
        wantGradient ? logGradients.subspan(point * parameters, parameters) : std::span<double>{};
    values[point] = AccurateApparentResistivityAndLogGradient(model, plan.spacings[point], gradient);
  }
}

}  // namespace kestrava
