#include "model/apparent_resistivity.h"

#include <array>
#include <cmath>

#include "model/accurate_apparent_resistivity.h"
#include "model/floating_point_check.h"
#include "model/schlumberger_filter.h"
#include "model/transform_recurrence.h"
#include "model/vector_state.h"

namespace kestrava {

namespace {

// Unchecked: the caller wraps it in a FloatingPointFaultCheck. The plain
// recurrence, always calling std::exp: the reference the fast path below is
// tested against.
double TransformUnchecked(const TLayerModel& model, double lambda) noexcept {
  const int n = model.LayerCount();
  double t = model.Resistivity(n);
  for (int i = n - 1; i >= 1; --i) {
    const double rho = model.Resistivity(i);
    const double a = (rho - t) / (t + rho);
    const double u = a * std::exp((-2.0 * model.Thickness(i)) * lambda);
    t = (1.0 - u) * rho / (1.0 + u);
  }
  return t;
}

}  // namespace

double ResistivityTransform(const TLayerModel& model, double lambda) {
  FloatingPointFaultCheck check;
  PinFloatingPointValues(lambda);
  return check.Finish(TransformUnchecked(model, lambda));
}

double ApparentResistivity(const TLayerModel& model, double ab2) {
  ClearUpperVectorState();
  FloatingPointFaultCheck check;
  PinFloatingPointValues(ab2);

  std::array<double, kFilterLength> lambda;
  lambda[0] = FilterStartFactor / ab2;
  for (std::size_t k = 1; k < lambda.size(); ++k) lambda[k] = lambda[k - 1] / FilterStepRatio;

  // The same recurrence as TransformUnchecked, run layer by layer across all
  // 70 samples instead of sample by sample: the operations and their operands
  // are identical, so is every rounded value, but the samples no longer wait
  // on each other's division chains between the exp calls.
  const int n = model.LayerCount();
  std::array<double, kFilterLength> t;
  t.fill(model.Resistivity(n));
  for (int i = n - 1; i >= 1; --i) {
    const double rho = model.Resistivity(i);
    const double exponentFactor = -2.0 * model.Thickness(i);
    for (std::size_t k = 0; k < t.size(); ++k) StepUp(rho, exponentFactor, lambda[k], t[k]);
  }

  double sum = 0.0;
  for (std::size_t k = 0; k < t.size(); ++k) sum = sum + t[k] * SchlumbergerFilter[k];
  return check.Finish(sum);
}

double ApparentResistivity(const TLayerModel& model, double ab2, ForwardEngine engine) {
  return engine == ForwardEngine::Accurate ? AccurateApparentResistivity(model, ab2) : ApparentResistivity(model, ab2);
}

}  // namespace kestrava
