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

namespace internal {

void TrustRegion::Succeeded(double gainRatio, double maxRadius) {
  const double g = 2 * gainRatio - 1;
  radius = std::min(maxRadius, radius / std::max(1.0 / 3.0, 1.0 - g * g * g));
  shrinkFactor = 2;
}

void TrustRegion::Failed() {
  radius /= shrinkFactor;
  shrinkFactor *= 2;
}

std::vector<int> MovingParameters(const Eigen::VectorXd& gradient, const Eigen::VectorXd& x, const ParameterBox& box) {
  std::vector<int> moving;
  moving.reserve(static_cast<std::size_t>(x.size()));
  for (Eigen::Index j = 0; j < x.size(); ++j) {
    // Descent lowers a parameter whose gradient is positive: at its lower
    // bound that leads out of the box, so it stays (likewise at the upper).
    const bool heldLow = x[j] <= box.lower[j] && gradient[j] > 0;
    const bool heldHigh = x[j] >= box.upper[j] && gradient[j] < 0;
    if (!heldLow && !heldHigh) moving.push_back(static_cast<int>(j));
  }
  return moving;
}

double GainRatio(double decrease, double predicted) {
  // A decrease far beyond a tiny prediction still counts as a good one.
  return predicted > 0 ? decrease / std::max(predicted, decrease * 1e-12) : 0;
}

}  // namespace internal

void DenseStepSolver::Prepare(const Eigen::MatrixXd& jacobian, const Eigen::VectorXd& residuals) {
  jtj_ = jacobian.transpose() * jacobian;
  gradient_ = jacobian.transpose() * residuals;
}

bool DenseStepSolver::Solve(const std::vector<int>& moving, const StepDamping& damping, Eigen::VectorXd& step) const {
  const int count = static_cast<int>(moving.size());
  if (count == 0) return true;
  FloatingPointFaultCheck check;
  Eigen::MatrixXd matrix(count, count);
  Eigen::VectorXd rightSide(count);
  for (int a = 0; a < count; ++a) {
    const int ja = moving[static_cast<std::size_t>(a)];
    for (int b = 0; b < count; ++b) matrix(a, b) = jtj_(ja, moving[static_cast<std::size_t>(b)]);
    matrix(a, a) += damping.factor * std::clamp(jtj_(ja, ja), damping.minDiagonal, damping.maxDiagonal);
    rightSide[a] = -gradient_[ja];
  }
  const Eigen::LDLT<Eigen::MatrixXd> factorised(matrix);
  if (factorised.info() != Eigen::Success || !factorised.isPositive()) return false;
  const Eigen::VectorXd solution = factorised.solve(rightSide);
  try {
    check.Finish(solution.squaredNorm());
  } catch (const FloatingPointError&) {
    return false;
  }
  for (int a = 0; a < count; ++a) step[moving[static_cast<std::size_t>(a)]] = solution[a];
  return true;
}

}  // namespace kestrava
