#pragma once
// A fit's result from where the iteration ended: the model, its curve, the
// misfit and the uncertainty of every parameter and Dar Zarrouk quantity.
#include "inversion/fit_problem.h"
#include "inversion/fit_result.h"
#include "inversion/levenberg_marquardt.h"

namespace kestrava {

FitResult ReportFit(const FitProblem& problem, const LevenbergMarquardtOutcome& outcome);

// 100 * sqrt(mean(((calculated - measured) / measured)^2)).
double RmsPercent(const std::vector<double>& calculated, const std::vector<double>& measured);

}  // namespace kestrava
