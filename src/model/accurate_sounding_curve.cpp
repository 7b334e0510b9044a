#include "model/accurate_sounding_curve.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <stdexcept>

#include "model/accurate_apparent_resistivity.h"
#include "model/exponential_cutoff.h"
#include "model/floating_point_check.h"
#include "model/hankel_j1_filter.h"
#include "model/vector_state.h"

namespace kestrava {

namespace {

constexpr std::size_t kFilterLength = kHankelJ1FilterLength;
constexpr int kNodes = AccurateSoundingCurve::kLagrangeNodes;
static_assert(kNodes % 2 == 0, "the interpolation is centred on the step that holds the point");
// Nodes below the step that holds an abscissa (the others are at and above it).
constexpr int kNodesBelow = kNodes / 2 - 1;
// The grid samples one point's folded weights cover.
constexpr std::size_t kBand = kFilterLength + kNodes - 1;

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
  return std::log(HankelJ1Filter[kFilterLength - 1].base / HankelJ1Filter[0].base) /
         static_cast<double>(kFilterLength - 1);
}

// The Lagrange weights at offset delta (in steps, 0 <= delta < 1) of the
// nodes -kNodesBelow ... kNodes - 1 - kNodesBelow.
std::array<double, kNodes> LagrangeWeights(double delta) {
  std::array<double, kNodes> weights{};
  for (int m = 0; m < kNodes; ++m) {
    const double node = m - kNodesBelow;
    double weight = 1.0;
    for (int q = 0; q < kNodes; ++q) {
      if (q == m) continue;
      const double other = q - kNodesBelow;
      weight *= (delta - other) / (node - other);
    }
    weights[static_cast<std::size_t>(m)] = weight;
  }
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
  return std::isfinite(spacing.ab2) && spacing.ab2 > 0.0;
}

// The resistivity range of the model: an apparent resistivity is a weighted
// mean of the layers' and cannot leave it (see the point-by-point engine).
double ClampToLayers(const TLayerModel& model, double value) {
  double lowest = model.Resistivity(1);
  double highest = lowest;
  for (int i = 2; i <= model.LayerCount(); ++i) {
    lowest = std::min(lowest, model.Resistivity(i));
    highest = std::max(highest, model.Resistivity(i));
  }
  if (!(lowest > 0.0)) return value;
  return std::clamp(value, lowest, highest);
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

// T - rho1 at samples 0 ... last - 1 of the grid (and its derivatives when
// gradient is not empty), by the stable recurrence up from the deepest layer
// the sample sees, exactly as the point-by-point engine forms it:
//   d ln T' / d ln T   = e (1 - a^2) / (1 - u^2)
//   d ln T' / d ln rho = 1 - that
//   d ln T' / d ln h   = -2 u ln(e) / (1 - u^2).
void SampleTransform(const TLayerModel& model, double gridStart, double step, std::size_t last,
                     std::span<double> excess, std::span<double> gradient) {
  const int n = model.LayerCount();
  const std::size_t parameters = static_cast<std::size_t>(2 * n - 1);
  const bool wantGradient = !gradient.empty();
  const double rho1 = model.Resistivity(1);
  std::array<double, kMostAccurateGradientLayers> below{};
  std::array<double, kMostAccurateGradientLayers> thickness{};
  for (std::size_t k = 0; k < last; ++k) {
    const double lambda = std::exp(gridStart + step * static_cast<double>(k));
    // The deepest layer this sample sees: one whose 2 h lambda exceeds
    // kLayerHidesBelow hides the rest (a thickness that is not physical must
    // reach the exponential and fault there).
    int deepest = n;
    for (int i = 2; i < n; ++i) {
      const double h = model.Thickness(i);
      if (h > 0.0 && 2.0 * h * lambda > kLayerHidesBelow) {
        deepest = i;
        break;
      }
    }
    double t = model.Resistivity(deepest);
    double topU = 0.0;
    for (int i = deepest - 1; i >= 1; --i) {
      const double rho = model.Resistivity(i);
      const double exponent = -2.0 * model.Thickness(i) * lambda;
      const double a = (rho - t) / (t + rho);
      const double e = exponent < kExpIsZeroBelow ? 0.0 : std::exp(exponent);
      const double u = a * e;
      t = (1.0 - u) * rho / (1.0 + u);
      if (wantGradient) {
        const double inverseOneMinusUSquared = 1.0 / ((1.0 - u) * (1.0 + u));
        below[static_cast<std::size_t>(i - 1)] = e * (1.0 - a) * (1.0 + a) * inverseOneMinusUSquared;
        thickness[static_cast<std::size_t>(i - 1)] = -2.0 * u * exponent * inverseOneMinusUSquared;
      }
      topU = u;
    }
    // T - rho1 from u, so that it keeps its own digits.
    excess[k] = n == 1 ? 0.0 : -2.0 * rho1 * topU / (1.0 + topU);
    if (!wantGradient) continue;
    double* const row = gradient.data() + k * parameters;
    std::fill(row, row + parameters, 0.0);
    double* const rhoGradient = row;
    double* const thicknessGradient = row + n;
    double chain = t;
    for (int i = 1; i < deepest; ++i) {
      const std::size_t layer = static_cast<std::size_t>(i - 1);
      rhoGradient[i - 1] += chain * (1.0 - below[layer]);
      thicknessGradient[i - 1] += chain * thickness[layer];
      chain *= below[layer];
    }
    rhoGradient[deepest - 1] += chain;
    rhoGradient[0] -= rho1;  // of T - rho1
  }
}

}  // namespace

AccurateSoundingCurve::AccurateSoundingCurve(std::span<const double> ab2) {
  std::vector<ElectrodeSpacing> spacings;
  spacings.reserve(ab2.size());
  for (const double s : ab2) spacings.push_back(ElectrodeSpacing{s});
  *this = AccurateSoundingCurve(spacings);
}

AccurateSoundingCurve::AccurateSoundingCurve(std::span<const ElectrodeSpacing> spacings)
    : spacings_(spacings.begin(), spacings.end()) {
  const double step = GridStep();
  const double lnFirstBase = std::log(HankelJ1Filter[0].base);
  // ln of each shared point's smallest abscissa; the grid starts kNodesBelow
  // steps below the smallest of them, that of the longest spacing.
  std::vector<std::pair<std::size_t, double>> shared;
  for (std::size_t point = 0; point < spacings_.size(); ++point) {
    if (SharesGrid(spacings_[point]))
      shared.emplace_back(point, lnFirstBase - std::log(spacings_[point].ab2));
    else
      alone_.push_back(point);
  }
  if (shared.empty()) return;
  double lowest = shared.front().second;
  for (const auto& [point, start] : shared) lowest = std::min(lowest, start);
  gridStart_ = lowest - kNodesBelow * step;

  weights_.assign(shared.size() * kBand, 0.0);
  for (std::size_t s = 0; s < shared.size(); ++s) {
    const auto [point, start] = shared[s];
    const double offset = (start - gridStart_) / step;
    double whole = std::floor(offset);
    double delta = offset - whole;
    if (delta > 1.0 - kOnGrid) {
      whole += 1.0;
      delta = 0.0;
    } else if (delta < kOnGrid) {
      delta = 0.0;
    }
    const std::size_t first = static_cast<std::size_t>(whole) - kNodesBelow;
    gridPoints_.push_back({point, first});
    gridSize_ = std::max(gridSize_, first + kBand);
    double* const weights = weights_.data() + s * kBand;
    if (delta == 0.0) {
      for (std::size_t i = 0; i < kFilterLength; ++i)
        weights[i + kNodesBelow] = HankelJ1Filter[i].base * HankelJ1Filter[i].j1;
      continue;
    }
    // T(b_i / s) ~ sum_m L_m(delta) T(grid[whole + i + m]): weight c_i L_m
    // on grid sample whole + i + m, that is band position i + m + kNodesBelow.
    const std::array<double, kNodes> lagrange = LagrangeWeights(delta);
    for (std::size_t i = 0; i < kFilterLength; ++i) {
      const double c = HankelJ1Filter[i].base * HankelJ1Filter[i].j1;
      for (std::size_t m = 0; m < static_cast<std::size_t>(kNodes); ++m) weights[i + m] += c * lagrange[m];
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
  const int n = model.LayerCount();
  const std::size_t parameters = static_cast<std::size_t>(2 * n - 1);
  const bool wantGradient = !logGradients.empty();
  if (values.size() != spacings_.size() || (wantGradient && logGradients.size() != spacings_.size() * parameters))
    throw std::invalid_argument("one value (and one gradient) per point of the curve");

  for (const std::size_t point : alone_) {
    const std::span<double> gradient =
        wantGradient ? logGradients.subspan(point * parameters, parameters) : std::span<double>{};
    values[point] = AccurateApparentResistivityAndLogGradient(model, spacings_[point], gradient);
  }
  if (gridPoints_.empty()) return;
  if (n > kMostAccurateGradientLayers) throw std::invalid_argument("too many layers for the accurate forward model");

  ClearUpperVectorState();
  FloatingPointFaultCheck check;
  const double step = GridStep();
  const double rho1 = model.Resistivity(1);
  // Beyond 2 h1 lambda = kLayerHidesBelow the top layer hides the earth:
  // T - rho1 and all its derivatives vanish there, and so do the samples.
  std::size_t last = gridSize_;
  if (const double h1 = model.Thickness(1); h1 > 0.0 && n > 1) {
    const double largest = std::log(kLayerHidesBelow / (2.0 * h1));
    if (largest < gridStart_ + step * static_cast<double>(gridSize_ - 1))
      last = largest < gridStart_ ? 0 : static_cast<std::size_t>((largest - gridStart_) / step) + 1;
    last = std::min(last, gridSize_);
  }

  Workspace& workspace = ThreadWorkspace();
  workspace.excess.resize(gridSize_);
  workspace.alone.clear();
  if (wantGradient) workspace.gradient.resize(gridSize_ * parameters);
  const std::span<double> excess(workspace.excess);
  const std::span<double> sampleGradient =
      wantGradient ? std::span<double>(workspace.gradient.data(), gridSize_ * parameters) : std::span<double>{};
  SampleTransform(model, gridStart_, step, last, excess, sampleGradient);

  double highest = rho1;
  for (int i = 2; i <= n; ++i) highest = std::max(highest, model.Resistivity(i));

  std::array<double, 2 * kMostAccurateGradientLayers - 1> gradient{};
  double total = 0.0;
  for (std::size_t s = 0; s < gridPoints_.size(); ++s) {
    const GridPoint& at = gridPoints_[s];
    const double* const weights = weights_.data() + s * kBand;
    const std::size_t end = at.first >= last ? 0 : std::min(kBand, last - at.first);
    const double* const samples = excess.data() + at.first;
    double sum = 0.0;
    for (std::size_t b = 0; b < end; ++b) sum += weights[b] * samples[b];
    const double value = rho1 + sum;
    // Quiet comparison: a model that is not physical faults in Finish below.
    if (std::isless(value, kSharedDownTo * highest)) {
      workspace.alone.push_back(at.point);
      continue;
    }
    if (wantGradient) {
      std::fill(gradient.begin(), gradient.begin() + static_cast<std::ptrdiff_t>(parameters), 0.0);
      const double* row = sampleGradient.data() + at.first * parameters;
      for (std::size_t b = 0; b < end; ++b, row += parameters) {
        const double w = weights[b];
        for (std::size_t j = 0; j < parameters; ++j) gradient[j] += w * row[j];
      }
      gradient[0] += rho1;
      double* const out = logGradients.data() + at.point * parameters;
      for (std::size_t j = 0; j < parameters; ++j) out[j] = gradient[j] / value;
    }
    total += value;
    values[at.point] = value;
  }
  check.Finish(total);
  for (const GridPoint& at : gridPoints_) values[at.point] = ClampToLayers(model, values[at.point]);
  for (const std::size_t point : workspace.alone) {
    const std::span<double> gradient =
        wantGradient ? logGradients.subspan(point * parameters, parameters) : std::span<double>{};
    values[point] = AccurateApparentResistivityAndLogGradient(model, spacings_[point], gradient);
  }
}

}  // namespace kestrava
