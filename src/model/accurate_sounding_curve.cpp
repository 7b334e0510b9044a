#include "model/accurate_sounding_curve.h"

#include <algorithm>
#include <memory>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "model/accurate_apparent_resistivity.h"
#include "model/accurate_point_form.h"
#include "model/hankel_j0_filter.h"
#include "model/transform_recurrence.h"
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

// A potential's interpolated value is off by about 1e-14 of its own size
// times the earth's resistivity contrast (measured on two-layer earths with
// resistive bases), and a point's combination of potentials magnifies that by
// its amplification (AccuratePointForm): beyond this product, where the error
// could exceed 2e-8 of the value, the point is computed alone.
constexpr double kPotentialSharedUpTo = 1e6;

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

// Whether the filter's abscissae at this distance are all finite: a distance
// whose abscissae overflow (a subnormal AB/2) faults one by one, as it always
// has.
bool OnTheGrid(double distance) {
  return std::isfinite(distance) && distance > 0.0 &&
         std::isfinite(HankelJ1Filter[kCurveFilterLength - 1].base * (1.0 / distance));
}

// The form of a point on the shared grid: Other for one computed alone.
AccuratePointForm SharedForm(const ElectrodeSpacing& spacing) {
  const AccuratePointForm form = AccuratePointFormOf(spacing);
  for (int t = 0; t < form.count; ++t)
    if (!OnTheGrid(form.distance[static_cast<std::size_t>(t)])) return AccuratePointForm{};
  return form;
}

// Reused between evaluations, so that a fit allocates nothing after its first.
struct Workspace {
  std::vector<double> excess;    // T - rho1 at each grid sample
  std::vector<double> gradient;  // d (T - rho1) / d ln p, 2n - 1 a sample
  // For the potentials: e1 = exp(-2 h1 lambda), e1 ln e1, and R = T - rho1 -
  // (rho_n - rho1) e1 at each grid sample.
  std::vector<double> topExponential;
  std::vector<double> topExponentialLog;
  std::vector<double> remainder;
  std::vector<double> termValues;     // each term's rhoS or P
  std::vector<double> termGradients;  // and its d / d ln p, 2n - 1 a term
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
// With topExponential not empty it also keeps e1 = exp(-2 h1 lambda) at each
// sample (0 for one layer), and with topExponentialLog e1 ln e1.
void SampleTransform(const TLayerModel& model, double gridStart, double step, std::size_t last,
                     std::span<double> excess, std::span<double> gradient, std::size_t stride,
                     std::span<double> topExponential, std::span<double> topExponentialLog) {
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
    if (!topExponential.empty()) topExponential[k] = 0.0;
    if (!topExponentialLog.empty()) topExponentialLog[k] = 0.0;
    double numerator = layers[static_cast<std::size_t>(deepest - 1)].rho;
    double denominator = 1.0;
    double topP = 1.0;
    double topQ = 0.0;
    int sinceScaled = 0;
    for (int i = deepest - 1; i >= 1; --i) {
      const std::size_t layer = static_cast<std::size_t>(i - 1);
      const double rho = layers[layer].rho;
      const double exponent = layers[layer].exponentFactor * lambda;
      const double e = ExpOrZero(exponent);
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
        if (!topExponential.empty()) topExponential[k] = e;
        if (!topExponentialLog.empty()) topExponentialLog[k] = e * exponent;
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
  // One ideal value rhoS(r) (J1 weights) or pole-pole value P(r) (J0
  // weights) on the shared grid: its folded weights apply to grid samples
  // first ... first + kBand - 1.
  struct Term {
    double distance;
    std::size_t first;
    bool pole;
  };
  // A point on the shared grid: the combination of its form (see
  // AccuratePointForm) of terms firstTerm ... firstTerm + form.count - 1.
  struct GridPoint {
    std::size_t point;
    std::size_t firstTerm;
    AccuratePointForm form;
  };

  std::vector<ElectrodeSpacing> spacings;
  std::vector<GridPoint> gridPoints;
  std::vector<Term> terms;
  std::vector<double> weights;     // kBand per term
  std::vector<std::size_t> alone;  // the points computed one by one
  bool anyPole = false;
  double gridStart = 0.0;          // ln lambda of grid sample 0
  std::size_t gridSize = 0;
};

namespace {

// Folding the interpolation into the weights costs about what twenty
// evaluations of the curve do; an automatic fit sets up hundreds of fits of
// one sounding, and a profile's soundings often share their spacings. The
// last few plans made on this thread are kept for curves of the same spacings.
constexpr std::size_t kPlansKept = 4;

// The largest grid sample (exclusive) that can change a term: beyond 2 h1
// lambda = cut the top layer hides the earth.
std::size_t LastSample(double cut, double h1, double gridStart, double step, std::size_t gridSize) {
  const double largest = std::log(cut / (2.0 * h1));
  std::size_t last = gridSize;
  if (largest < gridStart + step * static_cast<double>(gridSize - 1))
    last = largest < gridStart ? 0 : static_cast<std::size_t>((largest - gridStart) / step) + 1;
  return std::min(last, gridSize);
}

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
  for (std::size_t point = 0; point < plan.spacings.size(); ++point) {
    const AccuratePointForm form = SharedForm(plan.spacings[point]);
    if (form.kind == AccuratePointForm::Kind::Other) {
      plan.alone.push_back(point);
      continue;
    }
    const bool pole =
        form.kind == AccuratePointForm::Kind::Dipole || form.kind == AccuratePointForm::Kind::FourElectrode;
    plan.gridPoints.push_back({point, plan.terms.size(), form});
    for (int t = 0; t < form.count; ++t) plan.terms.push_back({form.distance[static_cast<std::size_t>(t)], 0, pole});
    plan.anyPole = plan.anyPole || pole;
  }
  if (plan.terms.empty()) return;
  // ln of each term's smallest abscissa; the grid starts kNodesBelow steps
  // below the smallest of them, that of the longest distance.
  double lowest = lnFirstBase - std::log(plan.terms.front().distance);
  for (const Plan::Term& term : plan.terms) lowest = std::min(lowest, lnFirstBase - std::log(term.distance));
  plan.gridStart = lowest - kNodesBelow * step;

  plan.weights.assign(plan.terms.size() * kBand, 0.0);
  const std::span<const double> j1Weights(CurveFilterWeights());
  const std::span<const double> j0Weights(HankelJ0Weights);
  for (std::size_t s = 0; s < plan.terms.size(); ++s) {
    Plan::Term& term = plan.terms[s];
    const std::span<const double> c = term.pole ? j0Weights : j1Weights;
    const double offset = (lnFirstBase - std::log(term.distance) - plan.gridStart) / step;
    double whole = std::floor(offset);
    double delta = offset - whole;
    if (delta > 1.0 - kOnGrid) {
      whole += 1.0;
      delta = 0.0;
    } else if (delta < kOnGrid) {
      delta = 0.0;
    }
    term.first = static_cast<std::size_t>(whole) - kNodesBelow;
    plan.gridSize = std::max(plan.gridSize, term.first + kBand);
    double* const weights = plan.weights.data() + s * kBand;
    if (delta == 0.0) {
      std::copy(c.begin(), c.end(), weights + kNodesBelow);
      continue;
    }
    // T(b_i / r) ~ sum_m L_m(delta) T(grid[whole + i + m]): weight c_i L_m
    // on grid sample whole + i + m, that is band position i + m + kNodesBelow.
    const std::array<double, kNodes> lagrange = LagrangeWeights(delta);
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
  const double rhoN = model.Resistivity(n);
  const double h1 = model.Thickness(1);
  double highest = rho1;
  double smallest = rho1;
  for (int i = 2; i <= n; ++i) {
    highest = std::max(highest, model.Resistivity(i));
    smallest = std::min(smallest, model.Resistivity(i));
  }
  const double contrast = highest / smallest;
  // Beyond 2 h1 lambda = kLayerHidesBelow the top layer hides the earth:
  // T - rho1 and all its derivatives vanish there, and so do the samples.
  // The potentials' R keeps its share of the smallest resistivity a little
  // further, as in the point-by-point engine.
  std::size_t last = plan.gridSize;
  std::size_t lastPole = plan.anyPole ? plan.gridSize : 0;
  if (h1 > 0.0 && n > 1) {
    last = LastSample(kLayerHidesBelow, h1, plan.gridStart, step, plan.gridSize);
    const double excessScale = (2.0 * rho1 + std::abs(rhoN - rho1)) / smallest;
    if (plan.anyPole && smallest > 0.0 && std::isfinite(excessScale))
      lastPole = LastSample(kLayerHidesBelow + std::log(excessScale), h1, plan.gridStart, step, plan.gridSize);
  }
  const std::size_t sampled = std::max(last, lastPole);

  Workspace& workspace = ThreadWorkspace();
  workspace.excess.resize(plan.gridSize);
  workspace.alone.clear();
  if (wantGradient) workspace.gradient.resize(plan.gridSize * parameters);
  if (plan.anyPole) {
    workspace.topExponential.resize(plan.gridSize);
    workspace.remainder.resize(plan.gridSize);
    if (wantGradient) workspace.topExponentialLog.resize(plan.gridSize);
  }
  const std::span<double> excess(workspace.excess);
  const std::span<double> sampleGradient =
      wantGradient ? std::span<double>(workspace.gradient.data(), plan.gridSize * parameters) : std::span<double>{};
  const std::span<double> topExponential =
      plan.anyPole ? std::span<double>(workspace.topExponential) : std::span<double>{};
  const std::span<double> topExponentialLog =
      plan.anyPole && wantGradient ? std::span<double>(workspace.topExponentialLog) : std::span<double>{};
  SampleTransform(model, plan.gridStart, step, sampled, excess, sampleGradient, plan.gridSize, topExponential,
                  topExponentialLog);
  // R = T - rho1 - (rho_n - rho1) e1 vanishes at both ends of the grid, as
  // the J0 weights need (see PoleResistivity).
  const double jump = rhoN - rho1;
  for (std::size_t k = 0; k < lastPole; ++k) workspace.remainder[k] = excess[k] - jump * topExponential[k];

  // Every term's value, and its d / d ln p (not divided by the value).
  workspace.termValues.resize(plan.terms.size());
  if (wantGradient) workspace.termGradients.resize(plan.terms.size() * parameters);
  for (std::size_t s = 0; s < plan.terms.size(); ++s) {
    const Plan::Term& term = plan.terms[s];
    const double* const weights = plan.weights.data() + s * kBand;
    const std::size_t termLast = term.pole ? lastPole : last;
    const std::size_t end = term.first >= termLast ? 0 : std::min(kBand, termLast - term.first);
    double* const gradient = wantGradient ? workspace.termGradients.data() + s * parameters : nullptr;
    if (wantGradient) {
      for (std::size_t j = 0; j < parameters; ++j)
        gradient[j] = Dot(weights, sampleGradient.data() + j * plan.gridSize + term.first, end);
      gradient[0] += rho1;
    }
    if (!term.pole) {
      workspace.termValues[s] = rho1 + Dot(weights, excess.data() + term.first, end);
      continue;
    }
    // P(r) = rho1 + (rho_n - rho1) r / sqrt(r^2 + 4 h1^2) + sum_i j0_i R(b_i / r).
    double image = 0.0;
    double imageShare = 0.0;
    if (n > 1) {
      const double hypotenuse = std::hypot(term.distance, 2.0 * h1);
      image = term.distance / hypotenuse;
      const double share = 2.0 * h1 / hypotenuse;
      imageShare = share * share;
    }
    workspace.termValues[s] = rho1 + jump * image + Dot(weights, workspace.remainder.data() + term.first, end);
    if (wantGradient && n > 1) {
      const double imageLessSamples = image - Dot(weights, topExponential.data() + term.first, end);
      gradient[0] -= rho1 * imageLessSamples;
      gradient[n - 1] += rhoN * imageLessSamples;
      gradient[n] += jump * (-image * imageShare - Dot(weights, topExponentialLog.data() + term.first, end));
    }
  }

  std::array<double, 2 * kMostAccurateGradientLayers - 1> gradient{};
  double total = 0.0;
  for (const Plan::GridPoint& at : plan.gridPoints) {
    const AccuratePointForm& form = at.form;
    const double* const termValue = workspace.termValues.data() + at.firstTerm;
    const double* const termGradient =
        wantGradient ? workspace.termGradients.data() + at.firstTerm * parameters : nullptr;
    // The interpolation's error is one of the transform's size, that is of
    // the largest resistivity, and the combination of the terms can magnify
    // it: where it could show, the point is computed alone. So it is where
    // the potential form cannot reach (as in the point-by-point engine).
    // Quiet comparisons: a model that is not physical faults in Finish below.
    bool shared = form.nearest == 0.0 || PotentialFormReaches(model, form.nearest);
    for (int t = 0; shared && t < form.count; ++t)
      shared = !std::isless(std::abs(termValue[t]), kSharedDownTo * highest);
    double value = 0.0;
    double divisor = 1.0;  // of the log-gradient's numerator
    switch (form.kind) {
      case AccuratePointForm::Kind::Dipole: {
        const double farWeight = form.factor[0];
        value = termValue[0] + farWeight * (termValue[0] - termValue[1]);
        if (wantGradient)
          for (std::size_t j = 0; j < parameters; ++j)
            gradient[j] = termGradient[j] + farWeight * (termGradient[j] - termGradient[parameters + j]);
        divisor = value;
        break;
      }
      default: {
        double numerator = 0.0;
        for (int t = 0; t < form.count; ++t) numerator += form.factor[static_cast<std::size_t>(t)] * termValue[t];
        if (wantGradient) {
          std::fill(gradient.begin(), gradient.begin() + static_cast<std::ptrdiff_t>(parameters), 0.0);
          for (int t = 0; t < form.count; ++t)
            for (std::size_t j = 0; j < parameters; ++j)
              gradient[j] += form.factor[static_cast<std::size_t>(t)] * termGradient[static_cast<std::size_t>(t) * parameters + j];
        }
        value = numerator / form.divisor;
        divisor = numerator;
        break;
      }
    }
    if (form.nearest != 0.0) shared = shared && !std::isgreater(contrast * form.amplification, kPotentialSharedUpTo);
    if (!shared) {
      workspace.alone.push_back(at.point);
      continue;
    }
    if (wantGradient) {
      double* const out = logGradients.data() + at.point * parameters;
      for (std::size_t j = 0; j < parameters; ++j) out[j] = gradient[j] / divisor;
    }
    total += value;
    values[at.point] = value;
  }
  check.Finish(total);
  for (const Plan::GridPoint& at : plan.gridPoints)
    if (at.form.clamp) values[at.point] = ClampToModel(model, values[at.point]);
  for (const std::size_t point : workspace.alone) {
    const std::span<double> gradient =
        wantGradient ? logGradients.subspan(point * parameters, parameters) : std::span<double>{};
    values[point] = AccurateApparentResistivityAndLogGradient(model, plan.spacings[point], gradient);
  }
}

}  // namespace kestrava
