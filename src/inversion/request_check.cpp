/*
 * Screens a fit request and works out the interval for each free parameter. CheckFitRequest stops
 * at its first failed test, and later tests lean on earlier ones: the layer count is limited
 * before the parameters are listed, and the bounds are sound before start values are held against
 * them. EffectiveBounds validates nothing itself, so it belongs after that check.
 */
#include "inversion/request_check.h"

#include <algorithm>
#include <cmath>

#include "inversion/sounding_jacobian.h"

namespace kestrava {

namespace {

// Infinity passes value > 0, so finiteness is tested as well; NaN fails.
bool Positive(double value) { return std::isfinite(value) && value > 0; }

// A bound left out is accepted, and min equal to max is too: it leaves a single value.
bool BoundsAreSound(const ParameterSetup& setup) {
  if (setup.min && !Positive(*setup.min)) return false;
  if (setup.max && !Positive(*setup.max)) return false;
  return !(setup.min && setup.max && *setup.min > *setup.max);
}

// Both ends are inclusive: with min 10 and max 100, the values 10 and 100 hold.
bool UserBoundsHold(const ParameterSetup& setup, double value) {
  return !(setup.min && value < *setup.min) && !(setup.max && value > *setup.max);
}

int FreeCount(const FitRequest& request) {
  int free = 0;
  for (const ParameterId id : ModelParameters(request.start.LayerCount()))
    if (!request.Setup(id).fixed) ++free;
  return free;
}

}  // namespace

double ParameterValue(const TLayerModel& model, ParameterId id) {
  return id.kind == ParameterKind::Resistivity ? model.Resistivity(id.layer) : model.Thickness(id.layer);
}

void SetParameterValue(TLayerModel& model, ParameterId id, double value) {
  if (id.kind == ParameterKind::Resistivity)
    model.SetResistivity(id.layer, value);
  else
    model.SetThickness(id.layer, value);
}

void CheckFitRequest(const FitRequest& request, FreeStartValues freeStartValues) {
  const int layers = request.start.LayerCount();
  if (layers < 1 || layers > kMaxFitLayers) throw FitRefused(FitRefusal::LayerCount);

  const SoundingPoints& points = request.points;
  if (points.Count() == 0) throw FitRefused(FitRefusal::NoData);
  // The loop below indexes both arrays with the same k, so their lengths must agree first.
  if (points.measured.size() != points.ab2.size()) throw FitRefused(FitRefusal::BadPoint);
  for (int k = 0; k < points.Count(); ++k)
    if (!Positive(points.ab2[static_cast<std::size_t>(k)]) || !Positive(points.measured[static_cast<std::size_t>(k)]))
      throw FitRefused(FitRefusal::BadPoint);

  const std::vector<ParameterId> parameters = ModelParameters(layers);
  for (const ParameterId id : parameters) {
    // Fixed values are checked in either mode; NotRead exempts only the free ones.
    const bool read = request.Setup(id).fixed || freeStartValues == FreeStartValues::Checked;
    if (read && !Positive(ParameterValue(request.start, id))) throw FitRefused(FitRefusal::BadStartValue);
  }
  // A fixed parameter ignores its bounds, so only free ones are checked.
  for (const ParameterId id : parameters) {
    const ParameterSetup setup = request.Setup(id);
    if (!setup.fixed && !BoundsAreSound(setup)) throw FitRefused(FitRefusal::BadBounds);
  }
  // A separate pass, so that unsound bounds on any parameter are reported before a start value
  // outside its bounds.
  if (freeStartValues == FreeStartValues::Checked)
    for (const ParameterId id : parameters) {
      const ParameterSetup setup = request.Setup(id);
      if (!setup.fixed && !UserBoundsHold(setup, ParameterValue(request.start, id)))
        throw FitRefused(FitRefusal::BoundsExcludeStart);
    }
  // Equality passes: five free parameters need at least five points.
  if (points.Count() < FreeCount(request)) throw FitRefused(FitRefusal::TooFewPoints);
}

Bounds EffectiveBounds(const FitRequest& request, ParameterId id) {
  const ParameterSetup setup = request.Setup(id);
  const Bounds defaults = DefaultBounds(request.points, id.kind);
  Bounds bounds{setup.min.value_or(defaults.min), setup.max.value_or(defaults.max)};
  // Only a default side moves. With defaults 1 to 1000 and a user min of 5000 the max rises to
  // 5000, leaving the interval [5000, 5000]. When the user gives both sides neither moves, and
  // their order rests on CheckFitRequest.
  if (!setup.max) bounds.max = std::max(bounds.max, bounds.min);
  if (!setup.min) bounds.min = std::min(bounds.min, bounds.max);
  return bounds;
}

}  // namespace kestrava
