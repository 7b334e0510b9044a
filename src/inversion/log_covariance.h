#pragma once
// The linearised covariance of the free log-parameters at a fit's end,
// sigma^2 (J^T J)^-1 with sigma^2 = misfit / (points - free parameters), and
// the uncertainty factors of quantities made from them.
#include <optional>

#include <Eigen/Core>

namespace kestrava {

class LogCovariance {
 public:
  // jacobian: d residual / d free log-parameter at the end (points x free).
  // With as many points as free parameters the residuals say nothing about
  // the noise, so no quantity counts as resolved.
  LogCovariance(const Eigen::MatrixXd& jacobian, double misfit);

  // The variance of combination . (ln p), or nothing when the combination
  // moves along a direction the data do not determine (the Jacobian's null
  // space, judged by its singular values).
  std::optional<double> Variance(const Eigen::VectorXd& combination) const;

 private:
  bool resolvable_ = false;
  double residualVariance_ = 0;
  Eigen::MatrixXd directions_;       // right singular vectors, by columns
  Eigen::VectorXd inverseSquares_;   // 1 / s^2, 0 for a null direction
  Eigen::VectorXd isNull_;           // 1 for a null direction
};

// exp(standard deviation): 1 for a zero variance, kUnresolvedFactor for
// nothing or where it would exceed that.
double UncertaintyFactor(std::optional<double> variance);

}  // namespace kestrava
