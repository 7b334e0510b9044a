// The solver on small problems whose answers are known in closed form.
#include "inversion/levenberg_marquardt.h"
#include "inversion/sparse_step_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <Eigen/QR>

namespace kestrava {
namespace {

// Converged solutions of these smooth problems are exact to far better than
// this where the minimum cost is 0.
constexpr double kSolutionTolerance = 1e-9;
// Where it is not, a step is taken only while it lowers the cost visibly, so
// the solution is known to about the square root of the rounding of the cost.
constexpr double kResidualSolutionTolerance = 1e-7;

// r = A x - b.
struct LinearResiduals {
  Eigen::MatrixXd a;
  Eigen::VectorXd b;

  int NumResiduals() const { return static_cast<int>(a.rows()); }
  int NumParameters() const { return static_cast<int>(a.cols()); }
  void operator()(const Eigen::VectorXd& x, LeastSquaresEvaluation& evaluation) const {
    evaluation.residuals = a * x - b;
    evaluation.jacobian = a;
  }
};

// Rosenbrock's valley as least squares: 10 (x2 - x1^2), 1 - x1; minimum 0 at (1, 1).
struct Rosenbrock {
  int NumResiduals() const { return 2; }
  int NumParameters() const { return 2; }
  void operator()(const Eigen::VectorXd& x, LeastSquaresEvaluation& evaluation) const {
    evaluation.residuals.resize(2);
    evaluation.residuals << 10 * (x[1] - x[0] * x[0]), 1 - x[0];
    evaluation.jacobian.resize(2, 2);
    evaluation.jacobian << -20 * x[0], 10, -1, 0;
  }
};

// y = a exp(b t) at t = 0 ... 9 against values made with a = 2, b = -0.5.
struct ExponentialDecay {
  int NumResiduals() const { return 10; }
  int NumParameters() const { return 2; }
  void operator()(const Eigen::VectorXd& x, LeastSquaresEvaluation& evaluation) const {
    evaluation.residuals.resize(10);
    evaluation.jacobian.resize(10, 2);
    for (int t = 0; t < 10; ++t) {
      const double e = std::exp(x[1] * t);
      evaluation.residuals[t] = x[0] * e - 2 * std::exp(-0.5 * t);
      evaluation.jacobian(t, 0) = e;
      evaluation.jacobian(t, 1) = x[0] * t * e;
    }
  }
};

// exp(x) - e, zero at x = 1, whose arithmetic "cannot carry" x > 10: a
// Gauss-Newton step from far below lands there.
struct FaultsAboveTen {
  int NumResiduals() const { return 1; }
  int NumParameters() const { return 1; }
  void operator()(const Eigen::VectorXd& x, LeastSquaresEvaluation& evaluation) const {
    if (x[0] > 10) throw FloatingPointError(FloatingPointFault::Overflow);
    evaluation.residuals = Eigen::VectorXd::Constant(1, std::exp(x[0]) - std::exp(1.0));
    evaluation.jacobian = Eigen::MatrixXd::Constant(1, 1, std::exp(x[0]));
  }
};

LevenbergMarquardt::Options Tight() {
  LevenbergMarquardt::Options options;
  options.parameterTolerance = 1e-12;
  options.costTolerance = 0;
  return options;
}

bool SameBits(const Eigen::VectorXd& a, const Eigen::VectorXd& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(double) * static_cast<std::size_t>(a.size())) == 0;
}

TEST(LevenbergMarquardt, SolvesALinearProblemAsTheNormalEquationsDo) {
  LinearResiduals problem;
  problem.a.resize(5, 3);
  problem.a << 1, 2, 0, 0, 1, 1, 3, 0, 1, 1, 1, 1, 2, -1, 4;
  problem.b.resize(5);
  problem.b << 1, 2, 0, 5, -3;
  const Eigen::VectorXd expected = problem.a.colPivHouseholderQr().solve(problem.b);

  Eigen::VectorXd x = Eigen::VectorXd::Zero(3);
  const LevenbergMarquardt::Summary summary =
      LevenbergMarquardt(Tight()).Solve(problem, ParameterBox::Unbounded(3), x);
  EXPECT_LT((x - expected).cwiseAbs().maxCoeff(), kResidualSolutionTolerance);
  EXPECT_NEAR(summary.finalCost, (problem.a * expected - problem.b).squaredNorm(), 1e-12);
  EXPECT_EQ(summary.initialCost, problem.b.squaredNorm());
}

TEST(LevenbergMarquardt, FollowsRosenbrocksValleyToItsMinimum) {
  Eigen::VectorXd x(2);
  x << -1.2, 1;
  const LevenbergMarquardt::Summary summary = LevenbergMarquardt(Tight()).Solve(Rosenbrock(), ParameterBox::Unbounded(2), x);
  EXPECT_NEAR(x[0], 1, kSolutionTolerance);
  EXPECT_NEAR(x[1], 1, kSolutionTolerance);
  EXPECT_LT(summary.finalCost, 1e-20);
  EXPECT_DOUBLE_EQ(summary.initialCost, 4.4 * 4.4 + 2.2 * 2.2);
  EXPECT_GT(summary.iterations, 1);
}

TEST(LevenbergMarquardt, FitsAnExponentialDecay) {
  Eigen::VectorXd x(2);
  x << 1, 0;
  LeastSquaresEvaluation end;
  const LevenbergMarquardt::Summary summary =
      LevenbergMarquardt(Tight()).Solve(ExponentialDecay(), ParameterBox::Unbounded(2), x, end);
  EXPECT_NEAR(x[0], 2, kSolutionTolerance);
  EXPECT_NEAR(x[1], -0.5, kSolutionTolerance);
  // The evaluation handed back is the one at the solution.
  LeastSquaresEvaluation there;
  ExponentialDecay()(x, there);
  EXPECT_EQ(end.residuals, there.residuals);
  EXPECT_EQ(end.jacobian, there.jacobian);
  EXPECT_EQ(summary.finalCost, there.residuals.squaredNorm());
}

TEST(LevenbergMarquardt, EndsOnTheBoundThatCutsTheMinimumOffAndMovesTheOthersFreely) {
  // Minimum at (3, 1, -2); the box stops the first below 2 and the third above -1.
  LinearResiduals problem{Eigen::MatrixXd::Identity(3, 3), Eigen::Vector3d(3, 1, -2)};
  ParameterBox box = ParameterBox::Unbounded(3);
  box.upper[0] = 2;
  box.lower[2] = -1;
  Eigen::VectorXd x = Eigen::Vector3d(0, 0, 0);
  LevenbergMarquardt(Tight()).Solve(problem, box, x);
  EXPECT_EQ(x[0], 2);  // exactly: steps are projected onto the box
  EXPECT_NEAR(x[1], 1, kResidualSolutionTolerance);
  EXPECT_EQ(x[2], -1);
}

TEST(LevenbergMarquardt, RejectsATrialStepThatFaultsLikeOneThatRaisesTheCost) {
  Eigen::VectorXd x = Eigen::VectorXd::Constant(1, -3);
  LevenbergMarquardt::Summary summary;
  ASSERT_NO_THROW(summary = LevenbergMarquardt(Tight()).Solve(FaultsAboveTen(), ParameterBox::Unbounded(1), x));
  EXPECT_NEAR(x[0], 1, kSolutionTolerance);
  EXPECT_NE(summary.status, StopReason::NoImprovement);

  // Only a start that cannot be evaluated ends the solve.
  x[0] = 11;
  EXPECT_THROW(LevenbergMarquardt().Solve(FaultsAboveTen(), ParameterBox::Unbounded(1), x), FloatingPointError);
}

TEST(LevenbergMarquardt, StopsAtTheIterationLimitAndWithNothingToVary) {
  LevenbergMarquardt::Options options;
  options.maxIterations = 2;
  Eigen::VectorXd x(2);
  x << -1.2, 1;
  const LevenbergMarquardt::Summary limited = LevenbergMarquardt(options).Solve(Rosenbrock(), ParameterBox::Unbounded(2), x);
  EXPECT_EQ(limited.status, StopReason::IterationLimit);
  EXPECT_EQ(limited.iterations, 2);
  EXPECT_LE(limited.finalCost, limited.initialCost);

  LinearResiduals nothing{Eigen::MatrixXd(2, 0), Eigen::Vector2d(1, 2)};
  Eigen::VectorXd none(0);
  const LevenbergMarquardt::Summary summary = LevenbergMarquardt().Solve(nothing, ParameterBox::Unbounded(0), none);
  EXPECT_EQ(summary.status, StopReason::NoFreeParameters);
  EXPECT_EQ(summary.iterations, 0);
  EXPECT_EQ(summary.finalCost, 5);
}

TEST(LevenbergMarquardt, GivesBitIdenticalResultsForTheSameInput) {
  Eigen::VectorXd a(2), b(2);
  a << -1.2, 1;
  b = a;
  const LevenbergMarquardt solver;
  const LevenbergMarquardt::Summary first = solver.Solve(Rosenbrock(), ParameterBox::Unbounded(2), a);
  const LevenbergMarquardt::Summary second = solver.Solve(Rosenbrock(), ParameterBox::Unbounded(2), b);
  EXPECT_TRUE(SameBits(a, b));
  EXPECT_EQ(first.iterations, second.iterations);
  EXPECT_EQ(first.finalCost, second.finalCost);
}

TEST(StopReason, HasATextAndAKeyForEachReason) {
  EXPECT_STREQ(StopReasonKey(StopReason::ParameterChange), "parameter_change");
  EXPECT_STREQ(StopReasonKey(StopReason::MisfitChange), "misfit_change");
  EXPECT_STREQ(StopReasonKey(StopReason::IterationLimit), "iteration_limit");
  EXPECT_STREQ(StopReasonKey(StopReason::NoImprovement), "no_improvement");
  EXPECT_STREQ(StopReasonKey(StopReason::NoFreeParameters), "no_free_parameters");
  EXPECT_STREQ(StopReasonText(StopReason::ParameterChange), "parameter change below tolerance");
}

TEST(LevenbergMarquardt, ContinuesWhereAStopAtTheIterationLimitLeftOff) {
  // Rosenbrock's valley in pieces of three iterations, each going on from the
  // last one's point, evaluation and trust region, ends at the minimum too.
  const Rosenbrock function;
  const ParameterBox box = ParameterBox::Unbounded(2);
  Eigen::VectorXd x(2);
  x << -1.2, 1;
  LevenbergMarquardt::Options options;
  options.maxIterations = 3;
  LeastSquaresEvaluation evaluation;
  LevenbergMarquardt::Summary piece = LevenbergMarquardt(options).Solve(function, box, x, evaluation);
  EXPECT_EQ(piece.status, StopReason::IterationLimit);
  EXPECT_EQ(piece.evaluations, piece.iterations + 1);
  for (int pieces = 1; piece.status == StopReason::IterationLimit && pieces < 100; ++pieces) {
    options.initialTrustRegionRadius = piece.trustRegionRadius;
    piece = LevenbergMarquardt(options).Continue(function, box, x, evaluation);
    // Continue evaluates only its trial steps.
    EXPECT_LE(piece.evaluations, piece.iterations);
  }
  EXPECT_NE(piece.status, StopReason::IterationLimit);
  // The pieces stop on the parameter change as one solve does, but where in
  // the last bit of the valley depends on where each piece began.
  EXPECT_NEAR(x[0], 1, kResidualSolutionTolerance);
  EXPECT_NEAR(x[1], 1, kResidualSolutionTolerance);
  EXPECT_EQ(evaluation.residuals.squaredNorm(), piece.finalCost);
}

// The same function with its Jacobian handed over sparse, as a stack of
// soundings hands it to the sparse step solver.
template <typename Dense>
struct SparseJacobian {
  struct Evaluation {
    Eigen::VectorXd residuals;
    SparseStepSolver::Matrix jacobian;
  };
  Dense dense;

  int NumResiduals() const { return dense.NumResiduals(); }
  int NumParameters() const { return dense.NumParameters(); }
  void operator()(const Eigen::VectorXd& x, Evaluation& evaluation) const {
    LeastSquaresEvaluation full;
    dense(x, full);
    evaluation.residuals = full.residuals;
    evaluation.jacobian = full.jacobian.sparseView();
  }
};

template <typename Dense>
void ExpectTheSparseSolverWalksTheDenseOnesPath(const Dense& function, const ParameterBox& box, Eigen::VectorXd start) {
  Eigen::VectorXd dense = start;
  Eigen::VectorXd sparse = start;
  const LevenbergMarquardt::Summary denseSummary = LevenbergMarquardt(Tight()).Solve(function, box, dense);
  const SparseLevenbergMarquardt::Summary sparseSummary =
      SparseLevenbergMarquardt(Tight()).Solve(SparseJacobian<Dense>{function}, box, sparse);
  EXPECT_EQ(sparseSummary.status, denseSummary.status);
  EXPECT_EQ(sparseSummary.iterations, denseSummary.iterations);
  EXPECT_EQ(sparseSummary.evaluations, denseSummary.evaluations);
  EXPECT_LT((sparse - dense).cwiseAbs().maxCoeff(), kSolutionTolerance);
}

TEST(SparseLevenbergMarquardt, TakesTheDenseSolversStepsOnEveryKindOfProblem) {
  LinearResiduals linear;
  linear.a.resize(5, 3);
  linear.a << 1, 2, 0, 0, 1, 1, 3, 0, 1, 1, 1, 1, 2, -1, 4;
  linear.b.resize(5);
  linear.b << 1, 2, 0, 5, -3;
  {
    SCOPED_TRACE("linear");
    ExpectTheSparseSolverWalksTheDenseOnesPath(linear, ParameterBox::Unbounded(3), Eigen::VectorXd::Zero(3));
  }
  {
    SCOPED_TRACE("Rosenbrock");
    ExpectTheSparseSolverWalksTheDenseOnesPath(Rosenbrock(), ParameterBox::Unbounded(2), Eigen::Vector2d(-1.2, 1));
  }
  {
    SCOPED_TRACE("exponential decay");
    ExpectTheSparseSolverWalksTheDenseOnesPath(ExponentialDecay(), ParameterBox::Unbounded(2), Eigen::Vector2d(1, 0));
  }
  {
    // Held parameters keep their place in the sparse system.
    SCOPED_TRACE("bounded");
    ParameterBox box = ParameterBox::Unbounded(3);
    box.upper[0] = 2;
    box.lower[2] = -1;
    ExpectTheSparseSolverWalksTheDenseOnesPath(LinearResiduals{Eigen::MatrixXd::Identity(3, 3), Eigen::Vector3d(3, 1, -2)},
                                               box, Eigen::VectorXd::Zero(3));
  }
  {
    SCOPED_TRACE("a trial that faults");
    ExpectTheSparseSolverWalksTheDenseOnesPath(FaultsAboveTen(), ParameterBox::Unbounded(1),
                                               Eigen::VectorXd::Constant(1, -3));
  }
}

}  // namespace
}  // namespace kestrava
