#include "inversion/levenberg_marquardt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <Eigen/Cholesky>

#include "model/floating_point_check.h"

namespace kestrava {

namespace {

// The Gauss-Newton system at the current point, with the parameters that the
// bounds hold left out.
struct StepSystem {
  Eigen::MatrixXd jtj;
  Eigen::VectorXd gradient;    // J^T r: half the gradient of the misfit
  std::vector<int> moving;     // free parameters the step may change
};

StepSystem SystemAt(const LevenbergMarquardtOutcome& at, const FitProblem& problem) {
  StepSystem system;
  const Eigen::MatrixXd& jacobian = at.evaluation.jacobian;
  system.jtj = jacobian.transpose() * jacobian;
  system.gradient = jacobian.transpose() * at.evaluation.residuals;
  for (int j = 0; j < problem.FreeCount(); ++j) {
    // Descent lowers a parameter whose gradient is positive: at its lower
    // bound that leads out of the box, so it stays (likewise at the upper).
    const bool heldLow = at.x[j] <= problem.Lower()[j] && system.gradient[j] > 0;
    const bool heldHigh = at.x[j] >= problem.Upper()[j] && system.gradient[j] < 0;
    if (!heldLow && !heldHigh) system.moving.push_back(j);
  }
  return system;
}

// Solves (J^T J + damping * D) step = -J^T r over the moving parameters, D the
// clamped diagonal of J^T J. False when the system cannot be solved (not
// positive definite, or a floating-point fault).
bool SolveDampedStep(const StepSystem& system, double damping, const DampingOptions& options,
                     Eigen::VectorXd& step) {
  const int moving = static_cast<int>(system.moving.size());
  step.setZero();
  if (moving == 0) return true;
  FloatingPointFaultCheck check;
  Eigen::MatrixXd matrix(moving, moving);
  Eigen::VectorXd rightSide(moving);
  for (int a = 0; a < moving; ++a) {
    const int ja = system.moving[static_cast<std::size_t>(a)];
    for (int b = 0; b < moving; ++b) matrix(a, b) = system.jtj(ja, system.moving[static_cast<std::size_t>(b)]);
    matrix(a, a) += damping * std::clamp(system.jtj(ja, ja), options.minDiagonal, options.maxDiagonal);
    rightSide[a] = -system.gradient[ja];
  }
  const Eigen::LDLT<Eigen::MatrixXd> factorised(matrix);
  if (factorised.info() != Eigen::Success || !factorised.isPositive()) return false;
  const Eigen::VectorXd solution = factorised.solve(rightSide);
  try {
    check.Finish(solution.squaredNorm());
  } catch (const FloatingPointError&) {
    return false;
  }
  for (int a = 0; a < moving; ++a) step[system.moving[static_cast<std::size_t>(a)]] = solution[a];
  return true;
}

// The radius update of a trust region, stated once: after a successful step
// the radius grows with the gain ratio (actual over predicted decrease), by up
// to 3 for a perfect prediction; after a failed one it shrinks by a factor
// that doubles with each failure in a row.
struct TrustRegion {
  double radius;
  double shrinkFactor = 2;

  void Succeeded(double gainRatio, double maxRadius) {
    const double g = 2 * gainRatio - 1;
    radius = std::min(maxRadius, radius / std::max(1.0 / 3.0, 1.0 - g * g * g));
    shrinkFactor = 2;
  }
  void Failed() {
    radius /= shrinkFactor;
    shrinkFactor *= 2;
  }
};

}  // namespace

LevenbergMarquardtOutcome MinimiseMisfit(const FitProblem& problem, const Eigen::VectorXd& x0,
                                         const FitOptions& options, const DampingOptions& damping) {
  LevenbergMarquardtOutcome current;
  current.x = x0;
  problem.Evaluate(current.x, current.evaluation);
  current.misfit = current.evaluation.residuals.squaredNorm();
  if (problem.FreeCount() == 0) {
    current.stopReason = StopReason::NoFreeParameters;
    return current;
  }

  TrustRegion region{damping.initialTrustRegionRadius};
  SoundingEvaluation trial;
  Eigen::VectorXd step(problem.FreeCount());
  StepSystem system = SystemAt(current, problem);
  for (;;) {
    if (current.iterations >= options.maxIterations) {
      current.stopReason = StopReason::IterationLimit;
      return current;
    }
    ++current.iterations;
    const bool solved = SolveDampedStep(system, 1.0 / region.radius, damping, step);
    const Eigen::VectorXd xTrial = (current.x + step).cwiseMax(problem.Lower()).cwiseMin(problem.Upper());
    step = xTrial - current.x;
    // A log-parameter's change is the parameter's relative change.
    const double largestChange = step.cwiseAbs().maxCoeff();

    bool accepted = false;
    double trialMisfit = 0;
    if (solved) {
      try {
        problem.Evaluate(xTrial, trial);
        trialMisfit = trial.residuals.squaredNorm();
        accepted = trialMisfit < current.misfit;
      } catch (const FloatingPointError&) {
        // Beyond what the arithmetic can carry: a step too far, damp more.
      }
    }

    if (!accepted) {
      if (solved && largestChange <= options.parameterTolerance) {
        current.stopReason = StopReason::ParameterChange;
        return current;
      }
      region.Failed();
      if (region.radius < damping.minTrustRegionRadius) {
        current.stopReason = StopReason::NoImprovement;
        return current;
      }
      continue;
    }

    const double decrease = current.misfit - trialMisfit;
    const double predicted =
        current.misfit - (current.evaluation.residuals + current.evaluation.jacobian * step).squaredNorm();
    const double gainRatio = predicted > 0 ? decrease / std::max(predicted, decrease * 1e-12) : 0;
    region.Succeeded(gainRatio, damping.maxTrustRegionRadius);
    const double previousMisfit = current.misfit;
    current.x = xTrial;
    current.misfit = trialMisfit;
    std::swap(current.evaluation, trial);
    if (largestChange <= options.parameterTolerance) {
      current.stopReason = StopReason::ParameterChange;
      return current;
    }
    if (decrease <= options.misfitTolerance * previousMisfit) {
      current.stopReason = StopReason::MisfitChange;
      return current;
    }
    system = SystemAt(current, problem);
  }
}

}  // namespace kestrava
