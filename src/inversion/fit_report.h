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

// 100 * sqrt(mean(((calculated - measured) / measured)^2)), calculated[k]
// belonging to point k + 1.
double RmsPercent(const std::vector<double>& calculated, const TSoundingData& data);

}  // namespace kestrava
