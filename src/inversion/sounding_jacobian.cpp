#include "inversion/sounding_jacobian.h"

#include <array>
#include <cassert>
#include <cmath>

#include "model/accurate_apparent_resistivity.h"
#include "model/floating_point_check.h"
#include "model/schlumberger_filter.h"
#include "model/spacing_apparent_resistivity.h"
#include "model/transform_recurrence.h"
#include "model/vector_state.h"

namespace kestrava {

namespace {

using Samples = std::array<double, kFilterLength>;

// The work arrays hold Capacity layers on the stack: the fits' models (up to
// kMaxLayers) get small ones that stay in the cache, the smooth model's many
// thin layers large ones.
template <int Capacity>
double IdealValueAndLogGradient(const TLayerModel& model, double ab2, std::span<double> logGradient) {
  const int n = model.LayerCount();
  assert(n >= 1 && n <= Capacity);
  assert(logGradient.size() == static_cast<std::size_t>(2 * n - 1));

  ClearUpperVectorState();
  FloatingPointFaultCheck check;
  PinFloatingPointValues(ab2);

  Samples lambda;
  lambda[0] = FilterStartFactor / ab2;
  for (std::size_t k = 1; k < lambda.size(); ++k) lambda[k] = lambda[k - 1] / FilterStepRatio;

  // The recurrence's step and its derivatives (model/transform_recurrence.h):
  // the forward step exactly as ApparentResistivity takes it.
  std::array<Samples, Capacity - 1> towardsBelow;
  std::array<Samples, Capacity - 1> towardsThickness;

  Samples t;
  t.fill(model.Resistivity(n));
  for (int i = n - 1; i >= 1; --i) {
    const double rho = model.Resistivity(i);
    const double exponentFactor = -2.0 * model.Thickness(i);
    Samples& below = towardsBelow[static_cast<std::size_t>(i - 1)];
    Samples& thickness = towardsThickness[static_cast<std::size_t>(i - 1)];
    for (std::size_t k = 0; k < t.size(); ++k) {
      const LayerDerivatives derivatives = StepDerivatives(StepUp(rho, exponentFactor, lambda[k], t[k]));
      below[k] = derivatives.towardsBelow;
      thickness[k] = derivatives.towardsThickness;
    }
  }

  double sum = 0.0;
  for (std::size_t k = 0; k < t.size(); ++k) sum = sum + t[k] * SchlumbergerFilter[k];

  // rho_a = sum_k w_k T_k, so d rho_a = sum_k w_k T_k d ln T_k; the sweep
  // carries w_k T_k d ln T_1 / d ln T_i down from the surface.
  std::array<double, 2 * Capacity - 1> gradient{};
  double* const rhoGradient = gradient.data();
  double* const thicknessGradient = gradient.data() + n;
  for (std::size_t k = 0; k < t.size(); ++k) {
    double chain = t[k] * SchlumbergerFilter[k];
    for (int i = 1; i < n; ++i) {
      const std::size_t layer = static_cast<std::size_t>(i - 1);
      const double below = towardsBelow[layer][k];
      rhoGradient[i - 1] += chain * (1.0 - below);
      thicknessGradient[i - 1] += chain * towardsThickness[layer][k];
      chain *= below;
    }
    rhoGradient[n - 1] += chain;
  }
  for (std::size_t j = 0; j < logGradient.size(); ++j) logGradient[j] = gradient[j] / sum;
  return check.Finish(sum);
}

template <int Capacity>
double SpacingValueAndLogGradient(const TLayerModel& model, const SpacingQuadrature& rule,
                                  std::span<double> logGradient) {
  std::array<double, 2 * Capacity - 1> nodeGradient;
  const std::span<double> node(nodeGradient.data(), logGradient.size());
  SpacingLogGradientSum sum(logGradient);
  for (int i = 0; i < rule.NodeCount(); ++i) {
    const QuadratureNode at = rule.Node(i);
    const double ideal = IdealValueAndLogGradient<Capacity>(model, at.spacing, node);
    sum.Add(at.weight, ideal, node);
  }
  return sum.Finish();
}

}  // namespace

double ApparentResistivityAndLogGradient(const TLayerModel& model, double ab2, std::span<double> logGradient) {
  if (model.LayerCount() <= kMaxLayers) return IdealValueAndLogGradient<kMaxLayers>(model, ab2, logGradient);
  return IdealValueAndLogGradient<kMostGradientLayers>(model, ab2, logGradient);
}

double ApparentResistivityAndLogGradient(const TLayerModel& model, ElectrodeSpacing spacing,
                                         std::span<double> logGradient) {
  return ApparentResistivityAndLogGradient(model, spacing, logGradient, ForwardEngine::Filter70);
}

double ApparentResistivityAndLogGradient(const TLayerModel& model, ElectrodeSpacing spacing,
                                         std::span<double> logGradient, ForwardEngine engine) {
  if (engine == ForwardEngine::Accurate) return AccurateApparentResistivityAndLogGradient(model, spacing, logGradient);
  const SpacingQuadrature rule(spacing);
  // The ideal point's own gradient, not a sum of one term: bit for bit what
  // the ideal function returns.
  if (rule.IsIdeal())
    return ApparentResistivityAndLogGradient(model, spacing.ab2, logGradient);
  if (model.LayerCount() <= kMaxLayers)
    return SpacingValueAndLogGradient<kMaxLayers>(model, rule, logGradient);
  return SpacingValueAndLogGradient<kMostGradientLayers>(model, rule, logGradient);
}

}  // namespace kestrava
