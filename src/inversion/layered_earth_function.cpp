#include "inversion/layered_earth_function.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "inversion/data_error.h"
#include "inversion/stop_scope.h"
#include "inversion/sounding_jacobian.h"
#include "model/floating_point_check.h"

namespace kestrava {

namespace {

// A parameter within this (in its logarithm) of a bound ended on it.
constexpr double kAtBoundTolerance = 1e-9;

}  // namespace

LayeredEarthFunction::LayeredEarthFunction(const FitRequest& request, const TLayerModel& start)
    : data_(request.data), engine_(request.forward), start_(start), parameters_(ModelParameters(start.LayerCount())) {
  lnMeasured_.reserve(static_cast<std::size_t>(data_.Count()));
  for (int point = 1; point <= data_.Count(); ++point) lnMeasured_.push_back(std::log(data_.Measured(point)));
  if (const std::optional<std::vector<double>> sigma = LogErrors(data_))
    for (const double s : *sigma) inverseSigma_.push_back(1 / s);

  std::vector<bool> follows(parameters_.size(), false);
  for (const HeldCombination& held : request.held)
    follows[static_cast<std::size_t>(IndexOf(held.terms.front().first))] = true;
  variableOf_.assign(parameters_.size(), -1);
  for (std::size_t j = 0; j < parameters_.size(); ++j) {
    if (request.Setup(parameters_[j]).fixed || follows[j]) continue;
    variableOf_[j] = static_cast<int>(variables_.size());
    variables_.push_back(static_cast<int>(j));
    bounds_.push_back(EffectiveBounds(request, parameters_[j]));
  }
  box_.lower.resize(NumParameters());
  box_.upper.resize(NumParameters());
  for (int j = 0; j < NumParameters(); ++j) {
    box_.lower[j] = std::log(bounds_[static_cast<std::size_t>(j)].min);
    box_.upper[j] = std::log(bounds_[static_cast<std::size_t>(j)].max);
  }

  for (const HeldCombination& held : request.held) {
    const double lead = held.terms.front().second;
    Follower follower{IndexOf(held.terms.front().first), held.value / lead, {}};
    for (std::size_t i = 1; i < held.terms.size(); ++i)
      follower.terms.emplace_back(IndexOf(held.terms[i].first), -held.terms[i].second / lead);
    followers_.push_back(std::move(follower));
  }
  start_.SetThickness(start_.LayerCount(), kHalfSpaceThickness);
}

int LayeredEarthFunction::IndexOf(ParameterId id) const {
  return id.kind == ParameterKind::Resistivity ? id.layer - 1 : start_.LayerCount() + id.layer - 1;
}

double LayeredEarthFunction::LogValue(int parameter, const Eigen::VectorXd& x) const {
  const int variable = variableOf_[static_cast<std::size_t>(parameter)];
  return variable >= 0 ? x[variable] : std::log(ParameterValue(start_, parameters_[static_cast<std::size_t>(parameter)]));
}

Eigen::VectorXd LayeredEarthFunction::StartPoint() const {
  Eigen::VectorXd x(NumParameters());
  for (int j = 0; j < NumParameters(); ++j) {
    const Bounds& bounds = bounds_[static_cast<std::size_t>(j)];
    const ParameterId id = parameters_[static_cast<std::size_t>(variables_[static_cast<std::size_t>(j)])];
    const double value = std::clamp(ParameterValue(start_, id), bounds.min, bounds.max);
    x[j] = value == bounds.min ? box_.lower[j] : value == bounds.max ? box_.upper[j] : std::log(value);
  }
  return x;
}

TLayerModel LayeredEarthFunction::ModelAt(const Eigen::VectorXd& x) const {
  TLayerModel model = start_;
  for (int j = 0; j < NumParameters(); ++j) {
    const Bounds& bounds = bounds_[static_cast<std::size_t>(j)];
    const double value = x[j] <= box_.lower[j] ? bounds.min : x[j] >= box_.upper[j] ? bounds.max : std::exp(x[j]);
    SetParameterValue(model, parameters_[static_cast<std::size_t>(variables_[static_cast<std::size_t>(j)])], value);
  }
  for (const Follower& follower : followers_) {
    double ln = follower.offset;
    for (const auto& [parameter, coefficient] : follower.terms) ln += coefficient * LogValue(parameter, x);
    SetParameterValue(model, parameters_[static_cast<std::size_t>(follower.parameter)], std::exp(ln));
  }
  return model;
}

void LayeredEarthFunction::operator()(const Eigen::VectorXd& x, Evaluation& evaluation) const {
  // One check over the whole evaluation, the model's exponentials included.
  FloatingPointFaultCheck check;
  const TLayerModel model = ModelAt(x);
  const int m = NumResiduals();
  evaluation.calculated.resize(static_cast<std::size_t>(m));
  evaluation.residuals.resize(m);
  evaluation.jacobian.resize(m, NumParameters());
  std::array<double, 2 * kMaxLayers - 1> gradient;
  const std::span<double> used(gradient.data(), parameters_.size());
  for (int k = 0; k < m; ++k) {
    // A stop asked for while a long data set is evaluated ends the fit here.
    if ((k & 1023) == 1023) StopScope::Check();
    const double calculated = ApparentResistivityAndLogGradient(model, data_.Spacing(k + 1), used, engine_);
    evaluation.calculated[static_cast<std::size_t>(k)] = calculated;
    // A filter sum at or below zero has no logarithm: a fault, not a residual.
    evaluation.residuals[k] = std::log(calculated) - lnMeasured_[static_cast<std::size_t>(k)];
    for (int j = 0; j < NumParameters(); ++j)
      evaluation.jacobian(k, j) = gradient[static_cast<std::size_t>(variables_[static_cast<std::size_t>(j)])];
    for (const Follower& follower : followers_)
      for (const auto& [parameter, coefficient] : follower.terms)
        if (const int variable = variableOf_[static_cast<std::size_t>(parameter)]; variable >= 0)
          evaluation.jacobian(k, variable) += coefficient * gradient[static_cast<std::size_t>(follower.parameter)];
    if (!inverseSigma_.empty()) {
      evaluation.residuals[k] *= inverseSigma_[static_cast<std::size_t>(k)];
      evaluation.jacobian.row(k) *= inverseSigma_[static_cast<std::size_t>(k)];
    }
  }
  check.Finish(evaluation.residuals.sum());
}

Eigen::VectorXd LayeredEarthFunction::LogParameterGradient(ParameterId id) const {
  Eigen::VectorXd gradient = Eigen::VectorXd::Zero(NumParameters());
  const int parameter = IndexOf(id);
  if (const int variable = variableOf_[static_cast<std::size_t>(parameter)]; variable >= 0) gradient[variable] = 1;
  for (const Follower& follower : followers_) {
    if (follower.parameter != parameter) continue;
    for (const auto& [other, coefficient] : follower.terms)
      if (const int variable = variableOf_[static_cast<std::size_t>(other)]; variable >= 0)
        gradient[variable] += coefficient;
  }
  return gradient;
}

bool LayeredEarthFunction::IsFixed(ParameterId id) const {
  const int parameter = IndexOf(id);
  return variableOf_[static_cast<std::size_t>(parameter)] < 0 &&
         std::ranges::none_of(followers_, [parameter](const Follower& f) { return f.parameter == parameter; });
}

bool LayeredEarthFunction::AtBound(ParameterId id, const Eigen::VectorXd& x) const {
  const int variable = variableOf_[static_cast<std::size_t>(IndexOf(id))];
  return variable >= 0 && (x[variable] - box_.lower[variable] <= kAtBoundTolerance ||
                           box_.upper[variable] - x[variable] <= kAtBoundTolerance);
}

}  // namespace kestrava
