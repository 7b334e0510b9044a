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
// F::Evaluation where F declares one (derived from LeastSquaresEvaluation, so
// it can carry more for the caller: a fit keeps its calculated curve there),
// LeastSquaresEvaluation otherwise. Residuals need not be data: rows that
// regularise, or tie parameters, are residuals like any other.
//
// Every step solves (J^T J + D / radius) step = -J^T r over the parameters the
// box does not hold, D the diagonal of J^T J clamped into [minDiagonal,
// maxDiagonal] (Marquardt's scaling), and is projected onto the box. A step
// that lowers the cost is taken and the trust region adapts to how well the
// linear model predicted it; one that does not, or whose evaluation faults,
// is rejected and the radius shrinks. No state outlives a call, and the same
// input gives bit-identical output.
#include <concepts>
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

template <typename F>
concept LeastSquaresFunction = requires(const F& f, const Eigen::VectorXd& x, EvaluationOf<F>& evaluation) {
  { f.NumResiduals() } -> std::convertible_to<int>;
  { f.NumParameters() } -> std::convertible_to<int>;
  f(x, evaluation);
  requires std::derived_from<EvaluationOf<F>, LeastSquaresEvaluation>;
};

// The box the parameters stay in; a side may be infinite.
struct ParameterBox {
  Eigen::VectorXd lower;
  Eigen::VectorXd upper;

  static ParameterBox Unbounded(int parameters);
};

class LevenbergMarquardt {
 public:
  struct Options {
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

  struct Summary {
    StopReason status = StopReason::NoFreeParameters;
    int iterations = 0;   // steps tried, taken or not
    int evaluations = 0;  // calls of the function, the start's included
    double initialCost = 0;
    double finalCost = 0;
    // The radius at the end: a solve that goes on from x with it as its
    // initialTrustRegionRadius goes on as this one would have.
    double trustRegionRadius = 0;
  };

  LevenbergMarquardt() = default;
  explicit LevenbergMarquardt(const Options& options) : options_(options) {}

  // Minimises from x (inside box) and leaves the minimum found in x, with the
  // function's evaluation there in `evaluation`. A parameter on a bound that
  // the gradient pushes outwards is held there for that step. Throws
  // FloatingPointError only when the start itself cannot be evaluated.
  template <LeastSquaresFunction F>
  Summary Solve(const F& function, const ParameterBox& box, Eigen::VectorXd& x,
                EvaluationOf<F>& evaluation) const;

  template <LeastSquaresFunction F>
  Summary Solve(const F& function, const ParameterBox& box, Eigen::VectorXd& x) const {
    EvaluationOf<F> evaluation;
    return Solve(function, box, x, evaluation);
  }

  // Solve from x where evaluation already holds the function's values there
  // (a solve that stopped at its iteration limit goes on so, with its
  // trustRegionRadius as this one's initialTrustRegionRadius). The summary
  // counts only the evaluations made here. Never throws.
  template <LeastSquaresFunction F>
  Summary Continue(const F& function, const ParameterBox& box, Eigen::VectorXd& x,
                   EvaluationOf<F>& evaluation) const;

 private:
  // The Gauss-Newton system at the current point, with the parameters that the
  // box holds left out.
  struct StepSystem {
    Eigen::MatrixXd jtj;
    Eigen::VectorXd gradient;  // J^T r: half the gradient of the cost
    std::vector<int> moving;   // parameters the step may change
  };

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

  static StepSystem SystemAt(const LeastSquaresEvaluation& at, const Eigen::VectorXd& x, const ParameterBox& box);
  // False when the damped system cannot be solved (not positive definite, or a
  // floating-point fault); step is then 0.
  bool SolveDampedStep(const StepSystem& system, double damping, Eigen::VectorXd& step) const;
  static double GainRatio(const LeastSquaresEvaluation& at, double cost, double decrease, const Eigen::VectorXd& step);

  Options options_;
};

template <LeastSquaresFunction F>
LevenbergMarquardt::Summary LevenbergMarquardt::Solve(const F& function, const ParameterBox& box,
                                                      Eigen::VectorXd& x, EvaluationOf<F>& evaluation) const {
  function(x, evaluation);
  Summary summary = Continue(function, box, x, evaluation);
  ++summary.evaluations;
  return summary;
}

template <LeastSquaresFunction F>
LevenbergMarquardt::Summary LevenbergMarquardt::Continue(const F& function, const ParameterBox& box,
                                                         Eigen::VectorXd& x, EvaluationOf<F>& current) const {
  Summary summary;
  summary.trustRegionRadius = options_.initialTrustRegionRadius;
  double cost = current.residuals.squaredNorm();
  summary.initialCost = cost;
  summary.finalCost = cost;
  if (x.size() == 0) return summary;

  TrustRegion region{options_.initialTrustRegionRadius};
  auto stop = [&summary, &cost, &region](StopReason reason) {
    summary.status = reason;
    summary.finalCost = cost;
    summary.trustRegionRadius = region.radius;
    return summary;
  };
  EvaluationOf<F> trial;
  Eigen::VectorXd step(x.size());
  StepSystem system = SystemAt(current, x, box);
  for (;;) {
    if (summary.iterations >= options_.maxIterations) return stop(StopReason::IterationLimit);
    ++summary.iterations;
    const bool solved = SolveDampedStep(system, 1.0 / region.radius, step);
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
    region.Succeeded(GainRatio(current, cost, decrease, step), options_.maxTrustRegionRadius);
    const double previousCost = cost;
    x = xTrial;
    cost = trialCost;
    std::swap(current, trial);
    if (largestChange <= options_.parameterTolerance) return stop(StopReason::ParameterChange);
    if (decrease <= options_.costTolerance * previousCost) return stop(StopReason::MisfitChange);
    system = SystemAt(current, x, box);
  }
}

}  // namespace kestrava
