#include "inversion/levenberg_marquardt.h"

#include <algorithm>
#include <limits>

#include <Eigen/Cholesky>

namespace kestrava {

const char* StopReasonText(StopReason reason) noexcept {
  switch (reason) {
    case StopReason::ParameterChange: return "parameter change below tolerance";
    case StopReason::MisfitChange: return "misfit change below tolerance";
    case StopReason::IterationLimit: return "iteration limit reached";
    case StopReason::NoImprovement: return "no step lowers the misfit";
    case StopReason::NoFreeParameters: return "no free parameters";
  }
  return "";
}

const char* StopReasonKey(StopReason reason) noexcept {
  switch (reason) {
    case StopReason::ParameterChange: return "parameter_change";
    case StopReason::MisfitChange: return "misfit_change";
    case StopReason::IterationLimit: return "iteration_limit";
    case StopReason::NoImprovement: return "no_improvement";
    case StopReason::NoFreeParameters: return "no_free_parameters";
  }
  return "";
}

ParameterBox ParameterBox::Unbounded(int parameters) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  return {Eigen::VectorXd::Constant(parameters, -kInfinity), Eigen::VectorXd::Constant(parameters, kInfinity)};
}

void LevenbergMarquardt::TrustRegion::Succeeded(double gainRatio, double maxRadius) {
  const double g = 2 * gainRatio - 1;
  radius = std::min(maxRadius, radius / std::max(1.0 / 3.0, 1.0 - g * g * g));
  shrinkFactor = 2;
}

void LevenbergMarquardt::TrustRegion::Failed() {
  radius /= shrinkFactor;
  shrinkFactor *= 2;
}

LevenbergMarquardt::StepSystem LevenbergMarquardt::SystemAt(const LeastSquaresEvaluation& at,
                                                            const Eigen::VectorXd& x, const ParameterBox& box) {
  StepSystem system;
  system.jtj = at.jacobian.transpose() * at.jacobian;
  system.gradient = at.jacobian.transpose() * at.residuals;
  for (Eigen::Index j = 0; j < x.size(); ++j) {
    // Descent lowers a parameter whose gradient is positive: at its lower
    // bound that leads out of the box, so it stays (likewise at the upper).
    const bool heldLow = x[j] <= box.lower[j] && system.gradient[j] > 0;
    const bool heldHigh = x[j] >= box.upper[j] && system.gradient[j] < 0;
    if (!heldLow && !heldHigh) system.moving.push_back(static_cast<int>(j));
  }
  return system;
}

bool LevenbergMarquardt::SolveDampedStep(const StepSystem& system, double damping, Eigen::VectorXd& step) const {
  const int moving = static_cast<int>(system.moving.size());
  step.setZero();
  if (moving == 0) return true;
  FloatingPointFaultCheck check;
  Eigen::MatrixXd matrix(moving, moving);
  Eigen::VectorXd rightSide(moving);
  for (int a = 0; a < moving; ++a) {
    const int ja = system.moving[static_cast<std::size_t>(a)];
    for (int b = 0; b < moving; ++b) matrix(a, b) = system.jtj(ja, system.moving[static_cast<std::size_t>(b)]);
    matrix(a, a) += damping * std::clamp(system.jtj(ja, ja), options_.minDiagonal, options_.maxDiagonal);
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

double LevenbergMarquardt::GainRatio(const LeastSquaresEvaluation& at, double cost, double decrease,
                                     const Eigen::VectorXd& step) {
  const double predicted = cost - (at.residuals + at.jacobian * step).squaredNorm();
  // A decrease far beyond a tiny prediction still counts as a good one.
  return predicted > 0 ? decrease / std::max(predicted, decrease * 1e-12) : 0;
}

}  // namespace kestrava
