#include "model/apparent_resistivity.h"

#include <cmath>

#include "model/floating_point_check.h"
#include "model/schlumberger_filter.h"

namespace {

// Unchecked: callers wrap it in one FloatingPointFaultCheck, so the 70
// samples of one apparent resistivity cost a single flag test.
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
  FloatingPointFaultCheck check;
  PinFloatingPointValues(ab2);
  double lambda = FilterStartFactor / ab2;
  double sum = 0.0;
  for (const double coefficient : SchlumbergerFilter) {
    const double t = TransformUnchecked(model, lambda);
    lambda = lambda / FilterStepRatio;
    sum = sum + t * coefficient;
  }
  return check.Finish(sum);
}
