#include "inversion/layered_earth_function.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <stdexcept>

#include "inversion/data_error.h"
#include "inversion/stop_scope.h"
#include "inversion/sounding_jacobian.h"
#include "model/floating_point_check.h"

namespace kestrava {

namespace {

// A parameter within this (in its logarithm) of a bound ended on it: 0.1 %.
// A layer that follows a valley of equivalent models into a bound (a thin
// conductor whose resistivity and thickness fall together, keeping its
// conductance) creeps towards it in ever smaller steps, and the fit stops on
// its misfit change some 1e-5 short of it: on the bound for anyone reading
// the result, as the equivalence edges known to 0.1 % are.
constexpr double kAtBoundTolerance = 1e-3;

// The accurate engine's log-gradients of every point of a curve, kept between
// evaluations so that a fit allocates them once.
std::vector<double>& LayeredCurveGradients() {
  thread_local std::vector<double> gradients;
  return gradients;
}

}  // namespace

LayeredEarthFunction::LayeredEarthFunction(const FitRequest& request, const TLayerModel& start)
    : data_(request.data), engine_(request.forward), start_(start), parameters_(ModelParameters(start.LayerCount())) {
  if (engine_ == ForwardEngine::Accurate) {
    std::vector<ElectrodeSpacing> spacings;
    for (int point = 1; point <= data_.Count(); ++point) spacings.push_back(data_.Spacing(point));
    curve_ = AccurateSoundingCurve(spacings);
  }
  lnMeasured_.reserve(static_cast<std::size_t>(data_.Count()));
  for (int point = 1; point <= data_.Count(); ++point) lnMeasured_.push_back(std::log(data_.Measured(point)));
  if (const std::optional<std::vector<double>> sigma = LogErrors(data_))
    for (const double s : *sigma) inverseSigma_.push_back(1 / s);
  if (!request.pointWeights.empty()) {
    if (static_cast<int>(request.pointWeights.size()) != data_.Count())
      throw std::invalid_argument("one weight per point");
    for (const double w : request.pointWeights) rootWeight_.push_back(std::sqrt(w));
  }
  for (int point = 1; point <= data_.Count(); ++point)
    if (data_.Used(point)) rows_.push_back(point);
  segmentVariable_.assign(static_cast<std::size_t>(data_.Count()), -1);
  if (request.shiftSegments) {
    segments_ = MN2Segments(data_);
    if (segments_.size() < 2) segments_.clear();
  }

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
  if (!segments_.empty()) segments_.erase(segments_.begin());
  for (std::size_t s = 0; s < segments_.size(); ++s)
    for (const int point : segments_[s].points)
      segmentVariable_[static_cast<std::size_t>(point - 1)] = ModelVariables() + static_cast<int>(s);
  box_.lower.resize(NumParameters());
  box_.upper.resize(NumParameters());
  for (int j = 0; j < ModelVariables(); ++j) {
    box_.lower[j] = std::log(bounds_[static_cast<std::size_t>(j)].min);
    box_.upper[j] = std::log(bounds_[static_cast<std::size_t>(j)].max);
  }
  for (int j = ModelVariables(); j < NumParameters(); ++j) {
    box_.lower[j] = -std::log(kLargestSegmentFactor);
    box_.upper[j] = std::log(kLargestSegmentFactor);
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

double LayeredEarthFunction::PointFactor(int point, const Eigen::VectorXd& x) const {
  const int variable = segmentVariable_[static_cast<std::size_t>(point - 1)];
  return variable >= 0 ? std::exp(x[variable]) : 1.0;
}

Eigen::VectorXd LayeredEarthFunction::StartPoint() const {
  // Segments start as measured (factor 1).
  Eigen::VectorXd x = Eigen::VectorXd::Zero(NumParameters());
  for (int j = 0; j < ModelVariables(); ++j) {
    const Bounds& bounds = bounds_[static_cast<std::size_t>(j)];
    const ParameterId id = parameters_[static_cast<std::size_t>(variables_[static_cast<std::size_t>(j)])];
    const double value = std::clamp(ParameterValue(start_, id), bounds.min, bounds.max);
    x[j] = value == bounds.min ? box_.lower[j] : value == bounds.max ? box_.upper[j] : std::log(value);
  }
  return x;
}

TLayerModel LayeredEarthFunction::ModelAt(const Eigen::VectorXd& x) const {
  TLayerModel model = start_;
  for (int j = 0; j < ModelVariables(); ++j) {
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
  const int points = data_.Count();
  evaluation.calculated.resize(static_cast<std::size_t>(points));
  evaluation.residuals.resize(m);
  evaluation.jacobian.resize(m, NumParameters());
  std::array<double, 2 * kMaxLayers - 1> gradient;
  const std::span<double> used(gradient.data(), parameters_.size());
  // The accurate engine computes the whole curve at once, from one set of
  // kernel samples (model/accurate_sounding_curve.h).
  const bool wholeCurve = engine_ == ForwardEngine::Accurate;
  std::vector<double>& curveGradients = LayeredCurveGradients();
  if (wholeCurve) {
    curveGradients.resize(static_cast<std::size_t>(points) * used.size());
    curve_.CalculateWithLogGradient(model, evaluation.calculated, curveGradients);
  }
  int k = 0;
  for (int point = 1; point <= points; ++point) {
    const std::size_t p = static_cast<std::size_t>(point - 1);
    // A stop asked for while a long data set is evaluated ends the fit here.
    if ((point & 1023) == 0) StopScope::Check();
    double calculated;
    if (wholeCurve) {
      calculated = evaluation.calculated[p];
      std::copy_n(curveGradients.begin() + static_cast<std::ptrdiff_t>(p * used.size()), used.size(), used.begin());
    } else {
      calculated = ApparentResistivityAndLogGradient(model, data_.Spacing(point), used, engine_);
      evaluation.calculated[p] = calculated;
    }
    // A point left out is calculated for the curve and has no residual.
    if (k >= m || rows_[static_cast<std::size_t>(k)] != point) continue;
    // A filter sum at or below zero has no logarithm: a fault, not a residual.
    evaluation.residuals[k] = std::log(calculated) - lnMeasured_[p];
    for (int j = 0; j < ModelVariables(); ++j)
      evaluation.jacobian(k, j) = gradient[static_cast<std::size_t>(variables_[static_cast<std::size_t>(j)])];
    for (const Follower& follower : followers_)
      for (const auto& [parameter, coefficient] : follower.terms)
        if (const int variable = variableOf_[static_cast<std::size_t>(parameter)]; variable >= 0)
          evaluation.jacobian(k, variable) += coefficient * gradient[static_cast<std::size_t>(follower.parameter)];
    if (!segments_.empty()) {
      for (int j = ModelVariables(); j < NumParameters(); ++j) evaluation.jacobian(k, j) = 0;
      if (const int variable = segmentVariable_[p]; variable >= 0) {
        evaluation.residuals[k] += x[variable];
        evaluation.jacobian(k, variable) = 1;
      }
    }
    // With every parameter fixed the Jacobian has no columns, and a row of
    // an empty matrix is an offset from no storage at all.
    const bool columns = evaluation.jacobian.cols() > 0;
    if (!inverseSigma_.empty()) {
      evaluation.residuals[k] *= inverseSigma_[p];
      if (columns) evaluation.jacobian.row(k) *= inverseSigma_[p];
    }
    if (!rootWeight_.empty()) {
      evaluation.residuals[k] *= rootWeight_[p];
      if (columns) evaluation.jacobian.row(k) *= rootWeight_[p];
    }
    ++k;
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
