#pragma once
// Levenberg-Marquardt on a FitProblem, within the box of its log bounds.
#include <Eigen/Core>

#include "inversion/fit_problem.h"
#include "inversion/fit_request.h"
#include "inversion/fit_result.h"

namespace kestrava {

// Trust-region settings of the damping; the stopping rules come from FitOptions.
struct DampingOptions {
  // The damping is 1 / radius: a large start radius starts close to Gauss-Newton.
  double initialTrustRegionRadius = 1e4;
  // Below this radius the steps are pure (tiny) gradient steps: none lowered
  // the misfit, so the fit gives up.
  double minTrustRegionRadius = 1e-32;
  double maxTrustRegionRadius = 1e16;
  // Marquardt's scaling damps each parameter by its own curvature, clamped so
  // a parameter the data do not see still gets damped.
  double minDiagonal = 1e-6;
  double maxDiagonal = 1e32;
};

struct LevenbergMarquardtOutcome {
  Eigen::VectorXd x;               // the free log-parameters reached
  SoundingEvaluation evaluation;   // at x, with the Jacobian
  double misfit = 0;               // sum of squared residuals at x
  int iterations = 0;              // trial steps made, accepted or not
  StopReason stopReason = StopReason::NoFreeParameters;
};

// Minimises the sum of squared residuals from x0 (inside the bounds). A step
// is projected onto the box; a parameter on a bound that the gradient pushes
// outwards is held there for that step. A trial step whose evaluation faults
// is rejected like one that raises the misfit. Throws FloatingPointError only
// when x0 itself cannot be evaluated.
LevenbergMarquardtOutcome MinimiseMisfit(const FitProblem& problem, const Eigen::VectorXd& x0,
                                         const FitOptions& options, const DampingOptions& damping = {});

}  // namespace kestrava
