#pragma once
// The report of where a fit ended: the model, its curve and misfit, and how
// well the data determine each parameter and Dar Zarrouk quantity.
#include <vector>

#include <Eigen/Core>

#include "inversion/fit_result.h"
#include "inversion/layered_earth_function.h"

namespace kestrava {

// The result at x, end the function's evaluation there and summary the
// solver's account of the whole fit (its iterations and evaluations summed
// over every call that went into it). The factors come from the linearised
// covariance at x (see fit_result.h).
FitResult ReportFit(const LayeredEarthFunction& function, const Eigen::VectorXd& x,
                    const LayeredEarthFunction::Evaluation& end, const LevenbergMarquardt::Summary& summary);

// 100 * sqrt(mean(((calculated - measured) / measured)^2)) over the used
// points, calculated[k] belonging to point k + 1; with factors (one per
// point), each measured value divided by its point's factor first.
double RmsPercent(const std::vector<double>& calculated, const TSoundingData& data,
                  const std::vector<double>& factors = {});

// The same with a weight per point (index point - 1; empty: every point
// weighs 1): 100 * sqrt(sum w rel^2 / sum w) over the used points, the
// relative misfit of the points as a robust fit weighted them. A
// FloatingPointError where no used point has any weight.
double WeightedRmsPercent(const std::vector<double>& calculated, const TSoundingData& data,
                          const std::vector<double>& weights, const std::vector<double>& factors = {});

// The same RMS % over the used points of several soundings together (a
// profile's line): each sounding's points added as RmsPercent reads them.
class RelativeMisfitSum {
 public:
  void Add(const std::vector<double>& calculated, const TSoundingData& data, const std::vector<double>& factors = {});
  // A FloatingPointError while no used point was added, as RmsPercent's.
  double Percent() const;

 private:
  // In extended precision: a relative misfit leaves the double range when
  // the data span hundreds of decades (a calculated 1e10 against a measured
  // 1e-300), and its square does so far sooner. Extended values carry both.
  long double sum_ = 0;
  long long points_ = 0;
};

// Whether a fit far worse than the data's error or rounding explains (see
// kUnexplainedChiSquared): meanSquare is chi^2 where the data carry errors
// (withErrors), else the mean squared log residual, both over the used
// points, as the fit measured its misfit (a robust fit by its robust loss).
bool UnexplainedMisfit(const TSoundingData& data, double meanSquare, bool withErrors);

// The log residuals ln(f calculated) - ln(measured) of the used points
// (index point - 1; 0 for a point left out) divided by sigma: the data's
// error where they carry one, else the residuals' robust scale (see
// kSmallestResidualScale).
std::vector<double> NormalisedLogResiduals(const std::vector<double>& calculated, const TSoundingData& data,
                                           const std::vector<double>& factors = {});

// The used points whose normalised log residual exceeds kOutlierResidual.
std::vector<int> Outliers(const std::vector<double>& normalised, const TSoundingData& data);

// The factor of each point's segment (index point - 1) in a result, or
// empty when it shifted none.
std::vector<double> PointFactors(const FitResult& result, const TSoundingData& data);

}  // namespace kestrava
