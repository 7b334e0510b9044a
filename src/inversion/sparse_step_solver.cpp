#include "inversion/sparse_step_solver.h"

#include <algorithm>

#include "model/floating_point_check.h"

namespace kestrava {

void SparseStepSolver::Prepare(const Matrix& jacobian, const Eigen::VectorXd& residuals) {
  const Matrix jt = jacobian.transpose();
  jtj_ = (jt * jacobian).pruned();
  gradient_ = jt * residuals;
}

bool SparseStepSolver::Solve(const std::vector<int>& moving, const StepDamping& damping, Eigen::VectorXd& step) {
  const Eigen::Index n = gradient_.size();
  std::vector<bool> held(static_cast<std::size_t>(n), true);
  for (const int j : moving) held[static_cast<std::size_t>(j)] = false;
  std::vector<Eigen::Triplet<double>> entries;
  entries.reserve(static_cast<std::size_t>(jtj_.nonZeros() + n));
  for (int outer = 0; outer < jtj_.outerSize(); ++outer)
    for (Matrix::InnerIterator it(jtj_, outer); it; ++it)
      if (!held[static_cast<std::size_t>(it.row())] && !held[static_cast<std::size_t>(it.col())])
        entries.emplace_back(it.row(), it.col(), it.value());
  Eigen::VectorXd rhs = -gradient_;
  for (Eigen::Index j = 0; j < n; ++j) {
    if (held[static_cast<std::size_t>(j)]) {
      entries.emplace_back(j, j, 1.0);
      rhs[j] = 0;
    } else {
      const double diagonal = std::clamp(jtj_.coeff(j, j), damping.minDiagonal, damping.maxDiagonal);
      entries.emplace_back(j, j, diagonal * damping.factor);
    }
  }
  Matrix damped(n, n);
  damped.setFromTriplets(entries.begin(), entries.end());
  FloatingPointFaultCheck check;
  try {
    factorisation_.compute(damped);
    if (factorisation_.info() != Eigen::Success) return false;
    step = factorisation_.solve(rhs);
    check.Finish(step.sum());
  } catch (const FloatingPointError&) {
    return false;
  }
  return factorisation_.info() == Eigen::Success;
}

}  // namespace kestrava
