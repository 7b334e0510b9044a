#include "inversion/fit_report.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <Eigen/SVD>

#include "inversion/data_error.h"
#include "inversion/rounding_floor.h"
#include "model/floating_point_check.h"

namespace kestrava {

namespace {

// The linearised covariance of the variables at a fit's end, sigma^2 (J^T J)^-1
// with sigma^2 = misfit / (points - variables), read through the singular
// value decomposition of J and truncated to the subspace the data resolve:
// a direction whose own standard deviation passes kResolvedDeviation (in log
// parameters) is cut. A quantity mostly made of resolved directions then
// takes its spread from those alone, rather than inheriting the spread of
// an unresolved parameter it is coupled to at the end point (a spread the
// refits of the equivalence ranges do not find); a quantity with more than
// kCutShare of its weight on cut directions is unresolved.
class LogCovariance {
 public:
  // With as many points as variables the residuals say nothing about the
  // noise, so no quantity counts as resolved.
  LogCovariance(const Eigen::MatrixXd& jacobian, double misfit) {
    const Eigen::Index points = jacobian.rows();
    const Eigen::Index free = jacobian.cols();
    if (free == 0 || points <= free) return;
    FloatingPointFaultCheck check;
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(jacobian, Eigen::ComputeThinV);
    const Eigen::VectorXd& singular = svd.singularValues();
    directions_ = svd.matrixV();
    inverseSquares_ = Eigen::VectorXd::Zero(free);
    isCut_ = Eigen::VectorXd::Ones(free);
    residualVariance_ = misfit / static_cast<double>(points - free);
    const double largest = singular.size() > 0 ? singular[0] : 0.0;
    for (Eigen::Index i = 0; i < free; ++i) {
      if (singular[i] <= largest * kNullSingularValue || singular[i] == 0) continue;
      const double inverseSquare = 1.0 / (singular[i] * singular[i]);
      if (residualVariance_ * inverseSquare > kResolvedDeviation * kResolvedDeviation) continue;
      inverseSquares_[i] = inverseSquare;
      isCut_[i] = 0;
    }
    try {
      check.Finish(inverseSquares_.sum() + directions_.sum());
    } catch (const FloatingPointError&) {
      return;  // nothing resolvable where the decomposition itself faults
    }
    resolvable_ = true;
  }

  // The variance of combination . x, or nothing when the combination leans
  // on directions the data do not resolve.
  std::optional<double> Variance(const Eigen::VectorXd& combination) const {
    if (combination.isZero(0)) return 0.0;
    if (!resolvable_) return std::nullopt;
    const Eigen::VectorXd projections = directions_.transpose() * combination;
    const Eigen::VectorXd squares = projections.cwiseAbs2();
    if (squares.dot(isCut_) > kCutShare * combination.squaredNorm()) return std::nullopt;
    FloatingPointFaultCheck check;
    const double variance = residualVariance_ * squares.dot(inverseSquares_);
    try {
      return check.Finish(variance);
    } catch (const FloatingPointError&) {
      return std::nullopt;  // too large to carry: unresolved
    }
  }

 private:
  // Singular values below this fraction of the largest are null: far below
  // anything the log residuals (noisy to 1e-4 at best) could resolve, and well
  // above the rounding of the decomposition.
  static constexpr double kNullSingularValue = 1e-12;
  // A direction along which the log parameters are known to no better than
  // a factor 100 is not resolved: the cut the factors are computed with.
  static constexpr double kResolvedDeviation = 4.605170185988092;  // ln 100
  // A combination with more than this share (squared) of its weight on cut
  // directions is unresolved: its resolution is below 0.9.
  static constexpr double kCutShare = 0.1;

  bool resolvable_ = false;
  double residualVariance_ = 0;
  Eigen::MatrixXd directions_;      // right singular vectors, by columns
  Eigen::VectorXd inverseSquares_;  // 1 / s^2, 0 for a cut direction
  Eigen::VectorXd isCut_;           // 1 for a cut direction
};

// exp(standard deviation); nothing where the variance is unknown or the
// factor would pass kUnresolvedFactor.
std::optional<double> UncertaintyFactor(std::optional<double> variance) {
  if (!variance) return std::nullopt;
  const double deviation = std::sqrt(*variance);
  if (deviation >= std::log(kUnresolvedFactor)) return std::nullopt;
  return std::exp(deviation);
}

// The layers of the result with their factors.
std::vector<FittedLayer> ReportLayers(const LayeredEarthFunction& function, const Eigen::VectorXd& x,
                                      const TLayerModel& model, const LogCovariance& covariance) {
  auto factorOf = [&covariance](const Eigen::VectorXd& combination) {
    return UncertaintyFactor(covariance.Variance(combination));
  };
  std::vector<FittedLayer> layers;
  const int n = model.LayerCount();
  double depth = 0;
  // The thicknesses above the current layer, each weighted by its share of
  // the depth once that depth is known.
  Eigen::VectorXd depthCombination = Eigen::VectorXd::Zero(function.NumParameters());
  for (int i = 1; i <= n; ++i) {
    FittedLayer layer;
    const ParameterId rho{ParameterKind::Resistivity, i};
    const Eigen::VectorXd lnRho = function.LogParameterGradient(rho);
    layer.resistivity = model.Resistivity(i);
    layer.resistivityFixed = function.IsFixed(rho);
    layer.resistivityAtBound = function.AtBound(rho, x);
    layer.resistivityFactor = factorOf(lnRho);
    layer.depth = depth;
    if (depth > 0) layer.depthFactor = factorOf(depthCombination / depth);
    if (i < n) {
      const ParameterId h{ParameterKind::Thickness, i};
      const Eigen::VectorXd lnH = function.LogParameterGradient(h);
      const double thickness = model.Thickness(i);
      layer.thickness = thickness;
      layer.thicknessFixed = function.IsFixed(h);
      layer.thicknessAtBound = function.AtBound(h, x);
      layer.thicknessFactor = factorOf(lnH);
      // ln S = ln h - ln rho, ln T = ln h + ln rho.
      // A layer at the far ends of the bounds (h of 1e190 m over 1e-120
      // ohm.m) has an S or T beyond the doubles: none, rather than inf.
      if (const double s = Conductance(model, i); std::isfinite(s)) {
        layer.conductance = s;
        layer.conductanceFactor = factorOf(lnH - lnRho);
      }
      if (const double t = TransverseResistance(model, i); std::isfinite(t)) {
        layer.transverseResistance = t;
        layer.transverseResistanceFactor = factorOf(lnH + lnRho);
      }
      depth += thickness;
      depthCombination += thickness * lnH;
    }
    layers.push_back(layer);
  }
  return layers;
}

}  // namespace

bool UnexplainedMisfit(const TSoundingData& data, double meanSquare, bool withErrors) {
  if (data.UsedCount() == 0) return false;
  if (withErrors) return meanSquare > kUnexplainedChiSquared;
  double rounding = 0;
  const std::vector<double> errors = RoundingErrors(data);
  for (int point = 1; point <= data.Count(); ++point) {
    const double error = errors[static_cast<std::size_t>(point - 1)];
    if (data.Used(point)) rounding += error * error;
  }
  const double logRms = std::sqrt(meanSquare);
  return logRms > kUnexplainedLogRms && logRms > kUnexplainedRoundingShare * std::sqrt(rounding / data.UsedCount());
}

FitResult ReportFit(const LayeredEarthFunction& function, const Eigen::VectorXd& x,
                    const LayeredEarthFunction::Evaluation& end, const LevenbergMarquardt::Summary& summary) {
  FitResult result;
  result.model = function.ModelAt(x);
  result.calculated = end.calculated;
  result.logMisfit = summary.finalCost;
  if (LogErrors(function.Data())) result.chiSquared = summary.finalCost / function.NumResiduals();
  result.iterations = summary.iterations;
  result.evaluations = summary.evaluations;
  result.stopReason = summary.status;
  result.freeParameters = function.NumParameters();
  const LogCovariance covariance(end.jacobian, summary.finalCost);
  result.layers = ReportLayers(function, x, result.model, covariance);
  for (std::size_t s = 0; s < function.Segments().size(); ++s) {
    if (s == 0) result.segmentFactors.push_back({MN2Segments(function.Data()).front().mn2, 1.0, 1.0});
    const int variable = function.ModelVariables() + static_cast<int>(s);
    Eigen::VectorXd unit = Eigen::VectorXd::Zero(function.NumParameters());
    unit[variable] = 1;
    // exp of the bound's logarithm can round to just beyond the bound
    // (exp(-ln 10) = 0.09999999999999998): the factor reported keeps within it.
    const double factor = std::clamp(std::exp(x[variable]), 1 / kLargestSegmentFactor, kLargestSegmentFactor);
    result.segmentFactors.push_back({function.Segments()[s].mn2, factor,
                                     UncertaintyFactor(covariance.Variance(unit))});
  }
  const std::vector<double> factors = PointFactors(result, function.Data());
  result.rmsPercent = RmsPercent(result.calculated, function.Data(), factors);
  result.outliers = Outliers(NormalisedLogResiduals(result.calculated, function.Data(), factors), function.Data());
  result.forward = function.Engine();
  // The mean over the residuals, the used points: a point left out neither
  // adds to the misfit nor dilutes it.
  result.unexplained = UnexplainedMisfit(function.Data(), summary.finalCost / std::max(function.NumResiduals(), 1),
                                         result.chiSquared.has_value());
  return result;
}

double SegmentFactorOf(const FitResult& result, double mn2) {
  for (const SegmentFactor& segment : result.segmentFactors)
    if (segment.mn2 == mn2) return segment.factor;
  return 1.0;
}

std::string PointNote(const FitResult* result, const TSoundingData& data, int point) {
  if (!data.Used(point)) return "left out";
  if (result && std::ranges::find(result->outliers, point) != result->outliers.end()) return "outlier";
  return {};
}

std::vector<double> PointFactors(const FitResult& result, const TSoundingData& data) {
  if (result.segmentFactors.empty()) return {};
  std::vector<double> factors;
  for (int point = 1; point <= data.Count(); ++point) factors.push_back(SegmentFactorOf(result, data.MN2(point)));
  return factors;
}

std::vector<double> NormalisedLogResiduals(const std::vector<double>& calculated, const TSoundingData& data,
                                           const std::vector<double>& factors) {
  FloatingPointFaultCheck check;
  std::vector<double> residuals(static_cast<std::size_t>(data.Count()), 0.0);
  std::vector<double> magnitudes;
  for (int point = 1; point <= data.Count(); ++point) {
    if (!data.Used(point)) continue;
    const std::size_t p = static_cast<std::size_t>(point - 1);
    const double factor = factors.empty() ? 1.0 : factors[p];
    residuals[p] = std::log(factor * calculated[p]) - std::log(data.Measured(point));
    magnitudes.push_back(residuals[p]);
  }
  const std::optional<std::vector<double>> sigma = LogErrors(data);
  double scale = 1;
  if (!sigma && !magnitudes.empty()) {
    // 1.4826 times the median absolute deviation from the median.
    auto median = [](std::vector<double> values) {
      const std::size_t middle = values.size() / 2;
      std::ranges::nth_element(values, values.begin() + static_cast<std::ptrdiff_t>(middle));
      double upper = values[middle];
      if (values.size() % 2 != 0) return upper;
      const double lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle));
      return (lower + upper) / 2;
    };
    const double centre = median(magnitudes);
    for (double& r : magnitudes) r = std::abs(r - centre);
    scale = std::max(1.4826 * median(magnitudes), kSmallestResidualScale);
  }
  for (int point = 1; point <= data.Count(); ++point) {
    const std::size_t p = static_cast<std::size_t>(point - 1);
    residuals[p] /= sigma ? (*sigma)[p] : scale;
  }
  double sum = 0;
  for (const double r : residuals) sum += r;
  check.Finish(sum);
  return residuals;
}

std::vector<int> Outliers(const std::vector<double>& normalised, const TSoundingData& data) {
  std::vector<int> outliers;
  for (int point = 1; point <= data.Count(); ++point)
    if (data.Used(point) && std::abs(normalised[static_cast<std::size_t>(point - 1)]) > kOutlierResidual)
      outliers.push_back(point);
  return outliers;
}


double RmsPercent(const std::vector<double>& calculated, const TSoundingData& data,
                  const std::vector<double>& factors) {
  RelativeMisfitSum sum;
  sum.Add(calculated, data, factors);
  return sum.Percent();
}

double WeightedRmsPercent(const std::vector<double>& calculated, const TSoundingData& data,
                          const std::vector<double>& weights, const std::vector<double>& factors) {
  if (weights.empty()) return RmsPercent(calculated, data, factors);
  FloatingPointFaultCheck check;
  long double sum = 0, weight = 0;
  for (int point = 1; point <= data.Count(); ++point) {
    if (!data.Used(point)) continue;
    const std::size_t p = static_cast<std::size_t>(point - 1);
    long double measured = data.Measured(point);
    if (!factors.empty()) measured /= factors[p];
    const long double relative = (calculated[p] - measured) / measured;
    sum += weights[p] * relative * relative;
    weight += weights[p];
  }
  const long double rms = 100 * std::sqrt(sum / weight);
  const long double largest = std::numeric_limits<double>::max();
  return check.Finish(static_cast<double>(std::min(rms, largest)));
}

void RelativeMisfitSum::Add(const std::vector<double>& calculated, const TSoundingData& data,
                            const std::vector<double>& factors) {
  FloatingPointFaultCheck check;
  long double sum = 0;
  for (int point = 1; point <= data.Count(); ++point) {
    if (!data.Used(point)) continue;
    long double measured = data.Measured(point);
    if (!factors.empty()) measured /= factors[static_cast<std::size_t>(point - 1)];
    const long double relative = (calculated[static_cast<std::size_t>(point - 1)] - measured) / measured;
    sum += relative * relative;
  }
  sum_ += check.Finish(sum);
  points_ += data.UsedCount();
}

double RelativeMisfitSum::Percent() const {
  FloatingPointFaultCheck check;
  const long double rms = 100 * std::sqrt(sum_ / static_cast<long double>(points_));
  // Only such absurd data give a figure beyond the doubles: it is shown as
  // the largest one rather than failing a fit that did end.
  const long double largest = std::numeric_limits<double>::max();
  return check.Finish(static_cast<double>(std::min(rms, largest)));
}

}  // namespace kestrava
