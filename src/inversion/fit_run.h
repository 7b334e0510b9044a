#pragma once
// One fit under way, to be continued: a search gives many starts a few
// iterations and only the promising ones more, each going on where it
// stopped (at the same point, its evaluation kept, with the same trust
// region), so fitting in pieces costs no more than one solve.
#include <optional>

#include <Eigen/Core>

#include "inversion/fit_result.h"
#include "inversion/layered_earth_function.h"

namespace kestrava {

class FitRun {
 public:
  // The run from start (request has passed CheckFitRequest, start has its
  // layer count), or nothing when start cannot be computed at the data's
  // spacings.
  static std::optional<FitRun> Start(const FitRequest& request, const TLayerModel& start);

  // Up to `iterations` more steps, and never more than the run's limit (the
  // request's maxIterations) in all. Nothing once the run has stopped.
  void Iterate(int iterations);
  // Raises the limit by `iterations` and goes on to it: for the one run a
  // search keeps, which may still be crawling along a valley of equivalent
  // models when the limit ends it.
  void Extend(int iterations);

  // Stopped for a reason of its own (converged, no better step, nothing to
  // vary), not for the iterations it was given.
  bool Stopped() const noexcept { return stopped_; }
  // Stopped, or reached its limit.
  bool Finished() const noexcept { return stopped_ || summary_.iterations >= limit_; }
  // The sum of squared (weighted) log residuals where the run stands.
  double Cost() const noexcept { return summary_.finalCost; }
  TLayerModel Model() const { return function_.ModelAt(x_); }
  int Evaluations() const noexcept { return summary_.evaluations; }

  FitResult Result() const;

 private:
  FitRun(const FitRequest& request, const TLayerModel& start);

  LayeredEarthFunction function_;
  LevenbergMarquardt::Options options_;
  int limit_;
  Eigen::VectorXd x_;
  LayeredEarthFunction::Evaluation evaluation_;
  // The solver's account over every piece: iterations and evaluations summed,
  // the last piece's stop reason, cost and trust region.
  LevenbergMarquardt::Summary summary_;
  bool stopped_ = false;
};

}  // namespace kestrava
