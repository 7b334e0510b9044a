#include "inversion/fit_problem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "inversion/request_check.h"
#include "inversion/sounding_jacobian.h"
#include "model/floating_point_check.h"

namespace kestrava {

FitProblem::FitProblem(const FitRequest& request, const TLayerModel& start) : points_(request.points), start_(start) {
  lnMeasured_.reserve(points_.measured.size());
  for (const double measured : points_.measured) lnMeasured_.push_back(std::log(measured));
  const std::vector<ParameterId> parameters = ModelParameters(start.LayerCount());
  for (std::size_t j = 0; j < parameters.size(); ++j) {
    if (request.Setup(parameters[j]).fixed) continue;
    free_.push_back(parameters[j]);
    freeFitIndex_.push_back(static_cast<int>(j));
    bounds_.push_back(EffectiveBounds(request, parameters[j]));
  }
  lower_.resize(FreeCount());
  upper_.resize(FreeCount());
  for (int j = 0; j < FreeCount(); ++j) {
    lower_[j] = std::log(bounds_[static_cast<std::size_t>(j)].min);
    upper_[j] = std::log(bounds_[static_cast<std::size_t>(j)].max);
  }
  start_.SetThickness(start_.LayerCount(), kHalfSpaceThickness);
}

Eigen::VectorXd FitProblem::StartPoint() const {
  Eigen::VectorXd x(FreeCount());
  for (int j = 0; j < FreeCount(); ++j) {
    const Bounds& bounds = bounds_[static_cast<std::size_t>(j)];
    const double value = std::clamp(ParameterValue(start_, free_[static_cast<std::size_t>(j)]), bounds.min, bounds.max);
    x[j] = value == bounds.min ? lower_[j] : value == bounds.max ? upper_[j] : std::log(value);
  }
  return x;
}

TLayerModel FitProblem::ModelAt(const Eigen::VectorXd& x) const {
  TLayerModel model = start_;
  for (int j = 0; j < FreeCount(); ++j) {
    const Bounds& bounds = bounds_[static_cast<std::size_t>(j)];
    const double value = x[j] <= lower_[j] ? bounds.min : x[j] >= upper_[j] ? bounds.max : std::exp(x[j]);
    SetParameterValue(model, free_[static_cast<std::size_t>(j)], value);
  }
  return model;
}

void FitProblem::Evaluate(const Eigen::VectorXd& x, SoundingEvaluation& evaluation) const {
  // One check over the whole evaluation, the model's exponentials included.
  FloatingPointFaultCheck check;
  const TLayerModel model = ModelAt(x);
  const int m = PointCount();
  const int parameterCount = 2 * model.LayerCount() - 1;
  evaluation.calculated.resize(static_cast<std::size_t>(m));
  evaluation.residuals.resize(m);
  evaluation.jacobian.resize(m, FreeCount());
  std::array<double, 2 * kMaxFitLayers - 1> gradient;
  for (int k = 0; k < m; ++k) {
    const std::size_t point = static_cast<std::size_t>(k);
    const double calculated = ApparentResistivityAndLogGradient(
        model, points_.ab2[point], std::span<double>(gradient.data(), static_cast<std::size_t>(parameterCount)));
    evaluation.calculated[point] = calculated;
    // A filter sum at or below zero has no logarithm: a fault, not a residual.
    evaluation.residuals[k] = std::log(calculated) - lnMeasured_[point];
    for (int j = 0; j < FreeCount(); ++j)
      evaluation.jacobian(k, j) = gradient[static_cast<std::size_t>(freeFitIndex_[static_cast<std::size_t>(j)])];
  }
  check.Finish(evaluation.residuals.sum());
}

}  // namespace kestrava
