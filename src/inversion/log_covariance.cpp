#include "inversion/log_covariance.h"

#include <cmath>

#include <Eigen/SVD>

#include "inversion/fit_result.h"
#include "model/floating_point_check.h"

namespace kestrava {

namespace {

// Singular values below this fraction of the largest are null: far below
// anything the log residuals (noisy to 1e-4 at best) could resolve, and well
// above the rounding of the decomposition.
constexpr double kNullSingularValue = 1e-12;
// A combination with more than this share (squared) of its weight on null
// directions is unresolved.
constexpr double kNullShare = 1e-12;

}  // namespace

LogCovariance::LogCovariance(const Eigen::MatrixXd& jacobian, double misfit) {
  const Eigen::Index points = jacobian.rows();
  const Eigen::Index free = jacobian.cols();
  if (free == 0 || points <= free) return;
  FloatingPointFaultCheck check;
  const Eigen::JacobiSVD<Eigen::MatrixXd> svd(jacobian, Eigen::ComputeThinV);
  const Eigen::VectorXd& singular = svd.singularValues();
  directions_ = svd.matrixV();
  inverseSquares_ = Eigen::VectorXd::Zero(free);
  isNull_ = Eigen::VectorXd::Ones(free);
  const double largest = singular.size() > 0 ? singular[0] : 0.0;
  for (Eigen::Index i = 0; i < free; ++i) {
    if (singular[i] <= largest * kNullSingularValue || singular[i] == 0) continue;
    inverseSquares_[i] = 1.0 / (singular[i] * singular[i]);
    isNull_[i] = 0;
  }
  residualVariance_ = misfit / static_cast<double>(points - free);
  try {
    check.Finish(inverseSquares_.sum() + directions_.sum());
  } catch (const FloatingPointError&) {
    return;  // nothing resolvable where the decomposition itself faults
  }
  resolvable_ = true;
}

std::optional<double> LogCovariance::Variance(const Eigen::VectorXd& combination) const {
  if (combination.isZero(0)) return 0.0;
  if (!resolvable_) return std::nullopt;
  const Eigen::VectorXd projections = directions_.transpose() * combination;
  const Eigen::VectorXd squares = projections.cwiseAbs2();
  if (squares.dot(isNull_) > kNullShare * combination.squaredNorm()) return std::nullopt;
  FloatingPointFaultCheck check;
  const double variance = residualVariance_ * squares.dot(inverseSquares_);
  try {
    return check.Finish(variance);
  } catch (const FloatingPointError&) {
    return std::nullopt;  // too large to carry: unresolved
  }
}

double UncertaintyFactor(std::optional<double> variance) {
  if (!variance) return kUnresolvedFactor;
  const double deviation = std::sqrt(*variance);
  if (deviation >= std::log(kUnresolvedFactor)) return kUnresolvedFactor;
  return std::exp(deviation);
}

}  // namespace kestrava
