#pragma once
// The linear algebra of a Levenberg-Marquardt step for a sparse Jacobian:
// J^T J kept sparse and the damped system factorised by Eigen's
// SimplicialLDLT. A stack of soundings tied only to their neighbours gives a
// banded J^T J, so a step costs what the stack's length does, not its square.
// Used as BasicLevenbergMarquardt<SparseStepSolver>.
#include <vector>

#include <Eigen/Core>
#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

#include "inversion/levenberg_marquardt.h"

namespace kestrava {

class SparseStepSolver {
 public:
  using Matrix = Eigen::SparseMatrix<double>;

  void Prepare(const Matrix& jacobian, const Eigen::VectorXd& residuals);
  const Eigen::VectorXd& Gradient() const { return gradient_; }
  // A parameter that does not move keeps its row and column with a 1 on the
  // diagonal and 0 on the right side: every damped system then has the
  // pattern of J^T J, whatever the box holds.
  bool Solve(const std::vector<int>& moving, const StepDamping& damping, Eigen::VectorXd& step);

 private:
  Matrix jtj_;
  Eigen::VectorXd gradient_;  // J^T r
  Eigen::SimplicialLDLT<Matrix> factorisation_;
};

using SparseLevenbergMarquardt = BasicLevenbergMarquardt<SparseStepSolver>;

}  // namespace kestrava
