#include "inversion/fit_report.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "inversion/log_covariance.h"
#include "inversion/request_check.h"
#include "model/floating_point_check.h"

namespace kestrava {

namespace {

// A parameter within this (in its logarithm) of a bound ended on it.
constexpr double kAtBoundTolerance = 1e-9;

}  // namespace

double RmsPercent(const std::vector<double>& calculated, const std::vector<double>& measured) {
  // In extended precision: a relative misfit leaves the double range when the
  // data span hundreds of decades (a calculated 1e10 against a measured
  // 1e-300), and its square does so far sooner. Extended values carry both.
  FloatingPointFaultCheck check;
  long double sum = 0;
  for (std::size_t k = 0; k < measured.size(); ++k) {
    const long double relative =
        (static_cast<long double>(calculated[k]) - measured[k]) / static_cast<long double>(measured[k]);
    sum += relative * relative;
  }
  const long double rms = 100 * std::sqrt(sum / static_cast<long double>(measured.size()));
  // Only such absurd data give a figure beyond the doubles: it is shown as
  // the largest one rather than failing a fit that did end.
  const long double largest = std::numeric_limits<double>::max();
  return check.Finish(static_cast<double>(std::min(rms, largest)));
}

FitResult ReportFit(const FitProblem& problem, const LevenbergMarquardtOutcome& outcome) {
  FitResult result;
  result.model = problem.ModelAt(outcome.x);
  result.calculated = outcome.evaluation.calculated;
  result.logMisfit = outcome.misfit;
  result.iterations = outcome.iterations;
  result.stopReason = outcome.stopReason;
  result.freeParameters = problem.FreeCount();

  const int n = result.model.LayerCount();
  const LogCovariance covariance(outcome.evaluation.jacobian, outcome.misfit);
  // The place of a parameter among the free ones, -1 when fixed.
  auto freeIndex = [&problem](ParameterId id) {
    const std::vector<ParameterId>& free = problem.FreeParameters();
    for (std::size_t j = 0; j < free.size(); ++j)
      if (free[j] == id) return static_cast<int>(j);
    return -1;
  };
  auto unit = [&problem](int index) {
    Eigen::VectorXd combination = Eigen::VectorXd::Zero(problem.FreeCount());
    if (index >= 0) combination[index] = 1;
    return combination;
  };
  auto atBound = [&](int index) {
    return index >= 0 && (outcome.x[index] - problem.Lower()[index] <= kAtBoundTolerance ||
                          problem.Upper()[index] - outcome.x[index] <= kAtBoundTolerance);
  };

  double depth = 0;
  // The thicknesses above the current layer, each weighted by its share of
  // the depth once that depth is known.
  Eigen::VectorXd depthCombination = Eigen::VectorXd::Zero(problem.FreeCount());
  for (int i = 1; i <= n; ++i) {
    FittedLayer layer;
    const int rho = freeIndex({ParameterKind::Resistivity, i});
    layer.resistivity = result.model.Resistivity(i);
    layer.resistivityFixed = rho < 0;
    layer.resistivityAtBound = atBound(rho);
    layer.resistivityFactor = UncertaintyFactor(covariance.Variance(unit(rho)));
    layer.depth = depth;
    if (depth > 0) layer.depthFactor = UncertaintyFactor(covariance.Variance(depthCombination / depth));
    if (i < n) {
      const int h = freeIndex({ParameterKind::Thickness, i});
      const double thickness = result.model.Thickness(i);
      layer.thickness = thickness;
      layer.thicknessFixed = h < 0;
      layer.thicknessAtBound = atBound(h);
      layer.thicknessFactor = UncertaintyFactor(covariance.Variance(unit(h)));
      // ln S = ln h - ln rho, ln T = ln h + ln rho.
      layer.conductance = thickness / layer.resistivity;
      layer.conductanceFactor = UncertaintyFactor(covariance.Variance(unit(h) - unit(rho)));
      layer.transverseResistance = thickness * layer.resistivity;
      layer.transverseResistanceFactor = UncertaintyFactor(covariance.Variance(unit(h) + unit(rho)));
      depth += thickness;
      if (h >= 0) depthCombination[h] += thickness;
    }
    result.layers.push_back(layer);
  }
  result.rmsPercent = RmsPercent(result.calculated, problem.Measured());
  return result;
}

}  // namespace kestrava
