#pragma once
// Levenberg-Marquardt for small dense least-squares problems within a box:
// minimises the cost, the sum of squared residuals sum_k r_k(x)^2 (no factor
// 1/2), over lower <= x <= upper.
//
// The solver works on any function object F with
//   int NumResiduals() const;
//   int NumParameters() const;
//   void operator()(const Eigen::VectorXd& x, Evaluation& evaluation) const;
// The call fills evaluation.residuals (NumResiduals() values) and
// evaluation.jacobian (NumResiduals() x NumParameters(), d r_k / d x_j) at x,
// and throws FloatingPointError where x cannot be evaluated. Evaluation is
// F::Evaluation where F declares one (it can carry more for the caller: a fit
// keeps its calculated curve there), LeastSquaresEvaluation otherwise.
// Residuals need not be data: rows that regularise, or tie parameters, are
// residuals like any other.
//
// The loop is written once; the linear algebra of a step is its template
// parameter, as in Ceres' TinySolver: DenseStepSolver for the small dense
// problems of one sounding, SparseStepSolver (sparse_step_solver.h) for a
// stack of soundings whose Jacobian is mostly zeros. A StepSolver S has
//   void Prepare(const Jacobian& jacobian, const Eigen::VectorXd& residuals);
//     J^T J and the gradient J^T r at the current point;
//   const Eigen::VectorXd& Gradient() const;
//   bool Solve(const std::vector<int>& moving, const StepDamping& damping,
//              Eigen::VectorXd& step);
//     the damped step over the parameters in `moving`, the others 0; false
//     when the damped system cannot be solved (not positive definite, or a
//     floating-point fault).
//
// Every step solves (J^T J + D / radius) step = -J^T r over the parameters the
// box does not hold, D the diagonal of J^T J clamped into [minDiagonal,
// maxDiagonal] (Marquardt's scaling), and is projected onto the box. A step
// that lowers the cost is taken and the trust region adapts to how well the
// linear model predicted it; one that does not, or whose evaluation faults,
// is rejected and the radius shrinks. No state outlives a call, and the same
// input gives bit-identical output.
#include <concepts>
#include <type_traits>
#include <utility>
#include <vector>

#include <Eigen/Core>

#include "model/floating_point_check.h"

namespace kestrava {

// Why the iteration stopped.
enum class StopReason {
  ParameterChange,   // a step changed no parameter by more than parameterTolerance
  MisfitChange,      // a step lowered the cost by less than costTolerance of it
  IterationLimit,    // maxIterations steps tried
  NoImprovement,     // no step lowers the cost, however strongly damped
  NoFreeParameters,  // nothing to vary: the start is the result
};

// "parameter change below tolerance" ...: for people.
const char* StopReasonText(StopReason reason) noexcept;
// "parameter_change", "misfit_change", "iteration_limit", "no_improvement",
// "no_free_parameters": for JSON and scripts.
const char* StopReasonKey(StopReason reason) noexcept;

// What a function gives at a point.
struct LeastSquaresEvaluation {
  Eigen::VectorXd residuals;
  Eigen::MatrixXd jacobian;  // residuals x parameters
};

namespace internal {
template <typename F>
struct EvaluationType {
  using type = LeastSquaresEvaluation;
};
template <typename F>
  requires requires { typename F::Evaluation; }
struct EvaluationType<F> {
  using type = typename F::Evaluation;
};
}  // namespace internal

template <typename F>
using EvaluationOf = typename internal::EvaluationType<F>::type;

// Marquardt's damping of a step: each parameter's own curvature (the
// diagonal of J^T J), clamped into [minDiagonal, maxDiagonal], times factor.
struct StepDamping {
  double factor = 0;
  double minDiagonal = 0;
  double maxDiagonal = 0;
};

// The linear algebra of a step for a dense Jacobian: J^T J formed whole, the
// damped system over the moving parameters factorised by LDL^T.
class DenseStepSolver {
 public:
  void Prepare(const Eigen::MatrixXd& jacobian, const Eigen::VectorXd& residuals);
  const Eigen::VectorXd& Gradient() const { return gradient_; }
  bool Solve(const std::vector<int>& moving, const StepDamping& damping, Eigen::VectorXd& step) const;

 private:
  Eigen::MatrixXd jtj_;
  Eigen::VectorXd gradient_;  // J^T r: half the gradient of the cost
};

template <typename F, typename StepSolver>
concept LeastSquaresFunctionFor =
    requires(const F& f, const Eigen::VectorXd& x, EvaluationOf<F>& evaluation, StepSolver& solver) {
      { f.NumResiduals() } -> std::convertible_to<int>;
      { f.NumParameters() } -> std::convertible_to<int>;
      f(x, evaluation);
      requires std::same_as<std::remove_cvref_t<decltype(evaluation.residuals)>, Eigen::VectorXd>;
      solver.Prepare(evaluation.jacobian, evaluation.residuals);
    };

template <typename F>
concept LeastSquaresFunction = LeastSquaresFunctionFor<F, DenseStepSolver>;

// The box the parameters stay in; a side may be infinite.
struct ParameterBox {
  Eigen::VectorXd lower;
  Eigen::VectorXd upper;

  static ParameterBox Unbounded(int parameters);
};

struct LevenbergMarquardtOptions {
  int maxIterations = 100;
  // Converged when a step changes no parameter by more than this. For the
  // logarithm of a parameter that is a relative change of the parameter.
  double parameterTolerance = 1e-6;
  // Converged when a step lowers the cost by less than this fraction of it.
  double costTolerance = 1e-10;
  // The damping is 1 / radius: a large start radius starts close to Gauss-Newton.
  double initialTrustRegionRadius = 1e4;
  // Below this radius the steps are pure (tiny) gradient steps: none lowered
  // the cost, so the solver gives up.
  double minTrustRegionRadius = 1e-32;
  double maxTrustRegionRadius = 1e16;
  // Marquardt's scaling damps each parameter by its own curvature, clamped so
  // a parameter the residuals do not see still gets damped.
  double minDiagonal = 1e-6;
  double maxDiagonal = 1e32;
};

struct LevenbergMarquardtSummary {
  StopReason status = StopReason::NoFreeParameters;
  int iterations = 0;   // steps tried, taken or not
  int evaluations = 0;  // calls of the function, the start's included
  double initialCost = 0;
  double finalCost = 0;
  // The radius at the end: a solve that goes on from x with it as its
  // initialTrustRegionRadius goes on as this one would have.
  double trustRegionRadius = 0;
};

namespace internal {

// The radius update, stated once: after a successful step the radius grows
// with the gain ratio (actual over predicted decrease), by up to 3 for a
// perfect prediction; after a failed one it shrinks by a factor that doubles
// with each failure in a row.
struct TrustRegion {
  double radius;
  double shrinkFactor = 2;

  void Succeeded(double gainRatio, double maxRadius);
  void Failed();
};

// The parameters a step may change: all but those on a bound that the
// gradient (J^T r) pushes outwards.
std::vector<int> MovingParameters(const Eigen::VectorXd& gradient, const Eigen::VectorXd& x, const ParameterBox& box);

// The decrease achieved over the one the linear model promised.
double GainRatio(double decrease, double predicted);

}  // namespace internal

template <typename StepSolver>
class BasicLevenbergMarquardt {
 public:
  using Options = LevenbergMarquardtOptions;
  using Summary = LevenbergMarquardtSummary;

  BasicLevenbergMarquardt() = default;
  explicit BasicLevenbergMarquardt(const Options& options) : options_(options) {}

  // Minimises from x (inside box) and leaves the minimum found in x, with the
  // function's evaluation there in `evaluation`. A parameter on a bound that
  // the gradient pushes outwards is held there for that step. Throws
  // FloatingPointError only when the start itself cannot be evaluated.
  template <typename F>
    requires LeastSquaresFunctionFor<F, StepSolver>
  Summary Solve(const F& function, const ParameterBox& box, Eigen::VectorXd& x, EvaluationOf<F>& evaluation) const {
    function(x, evaluation);
    Summary summary = Continue(function, box, x, evaluation);
    ++summary.evaluations;
    return summary;
  }

  template <typename F>
    requires LeastSquaresFunctionFor<F, StepSolver>
  Summary Solve(const F& function, const ParameterBox& box, Eigen::VectorXd& x) const {
    EvaluationOf<F> evaluation;
    return Solve(function, box, x, evaluation);
  }

  // Solve from x where evaluation already holds the function's values there
  // (a solve that stopped at its iteration limit goes on so, with its
  // trustRegionRadius as this one's initialTrustRegionRadius). The summary
  // counts only the evaluations made here. Never throws.
  template <typename F>
    requires LeastSquaresFunctionFor<F, StepSolver>
  Summary Continue(const F& function, const ParameterBox& box, Eigen::VectorXd& x,
                   EvaluationOf<F>& evaluation) const;

 private:
  Options options_;
};

using LevenbergMarquardt = BasicLevenbergMarquardt<DenseStepSolver>;

template <typename StepSolver>
template <typename F>
  requires LeastSquaresFunctionFor<F, StepSolver>
LevenbergMarquardtSummary BasicLevenbergMarquardt<StepSolver>::Continue(const F& function, const ParameterBox& box,
                                                                        Eigen::VectorXd& x,
                                                                        EvaluationOf<F>& current) const {
  Summary summary;
  summary.trustRegionRadius = options_.initialTrustRegionRadius;
  double cost = current.residuals.squaredNorm();
  summary.initialCost = cost;
  summary.finalCost = cost;
  if (x.size() == 0) return summary;

  internal::TrustRegion region{options_.initialTrustRegionRadius};
  auto stop = [&summary, &cost, &region](StopReason reason) {
    summary.status = reason;
    summary.finalCost = cost;
    summary.trustRegionRadius = region.radius;
    return summary;
  };
  EvaluationOf<F> trial;
  Eigen::VectorXd step(x.size());
  StepSolver solver;
  solver.Prepare(current.jacobian, current.residuals);
  std::vector<int> moving = internal::MovingParameters(solver.Gradient(), x, box);
  for (;;) {
    if (summary.iterations >= options_.maxIterations) return stop(StopReason::IterationLimit);
    ++summary.iterations;
    step.setZero();
    const bool solved =
        solver.Solve(moving, StepDamping{1.0 / region.radius, options_.minDiagonal, options_.maxDiagonal}, step);
    if (!solved) step.setZero();
    const Eigen::VectorXd xTrial = (x + step).cwiseMax(box.lower).cwiseMin(box.upper);
    step = xTrial - x;
    const double largestChange = step.cwiseAbs().maxCoeff();

    bool accepted = false;
    double trialCost = 0;
    if (solved) {
      try {
        ++summary.evaluations;
        function(xTrial, trial);
        trialCost = trial.residuals.squaredNorm();
        accepted = trialCost < cost;
      } catch (const FloatingPointError&) {
        // Beyond what the arithmetic can carry: a step too far, damp more.
      }
    }
    if (!accepted) {
      if (solved && largestChange <= options_.parameterTolerance) return stop(StopReason::ParameterChange);
      region.Failed();
      if (region.radius < options_.minTrustRegionRadius) return stop(StopReason::NoImprovement);
      continue;
    }

    const double decrease = cost - trialCost;
    const double predicted = cost - (current.residuals + current.jacobian * step).squaredNorm();
    region.Succeeded(internal::GainRatio(decrease, predicted), options_.maxTrustRegionRadius);
    const double previousCost = cost;
    x = xTrial;
    cost = trialCost;
    std::swap(current, trial);
    if (largestChange <= options_.parameterTolerance) return stop(StopReason::ParameterChange);
    if (decrease <= options_.costTolerance * previousCost) return stop(StopReason::MisfitChange);
    solver.Prepare(current.jacobian, current.residuals);
    moving = internal::MovingParameters(solver.Gradient(), x, box);
  }
}

}  // namespace kestrava
