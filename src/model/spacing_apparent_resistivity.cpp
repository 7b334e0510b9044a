#include "model/spacing_apparent_resistivity.h"

#include <algorithm>
#include <cassert>

#include "model/accurate_apparent_resistivity.h"
#include "model/apparent_resistivity.h"
#include "model/floating_point_check.h"

namespace kestrava {

double ApparentResistivity(const TLayerModel& model, ElectrodeSpacing spacing) {
  return ApparentResistivity(model, spacing, ForwardEngine::Filter70);
}

double ApparentResistivity(const TLayerModel& model, ElectrodeSpacing spacing, ForwardEngine engine) {
  // The accurate engine measures a finite MN/2 from the potential at the
  // electrodes (see model/accurate_apparent_resistivity.h), not by this mean.
  if (engine == ForwardEngine::Accurate) return AccurateApparentResistivity(model, spacing);
  const SpacingQuadrature rule(spacing);
  if (rule.IsIdeal()) return ApparentResistivity(model, spacing.ab2, engine);

  // A node beyond the largest double (AB/2 + MN/2 overflowing) faults here.
  FloatingPointFaultCheck check;
  double sum = 0.0;
  for (int i = 0; i < rule.NodeCount(); ++i) {
    const QuadratureNode node = rule.Node(i);
    sum = sum + node.weight * ApparentResistivity(model, node.spacing, engine);
  }
  return check.Finish(sum);
}

SpacingLogGradientSum::SpacingLogGradientSum(std::span<double> logGradient) noexcept : logGradient_(logGradient) {
  std::fill(logGradient_.begin(), logGradient_.end(), 0.0);
}

void SpacingLogGradientSum::Add(double weight, double ideal, std::span<const double> idealLogGradient) {
  assert(idealLogGradient.size() == logGradient_.size());
  FloatingPointFaultCheck check;
  PinFloatingPointValues(weight, ideal);
  // The same product and order as ApparentResistivity(model, spacing).
  const double share = weight * ideal;
  sum_ = sum_ + share;
  for (std::size_t j = 0; j < logGradient_.size(); ++j) logGradient_[j] += share * idealLogGradient[j];
  check.Finish(sum_);
}

double SpacingLogGradientSum::Finish() {
  FloatingPointFaultCheck check;
  for (double& g : logGradient_) g /= sum_;
  return check.Finish(sum_);
}

}  // namespace kestrava
