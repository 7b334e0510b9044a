#include "inversion/fit_run.h"

#include <algorithm>

#include "inversion/fit_report.h"

namespace kestrava {

FitRun::FitRun(const FitRequest& request, const TLayerModel& start)
    : function_(request, start), options_(request.options), limit_(options_.maxIterations), x_(function_.StartPoint()) {
  function_(x_, evaluation_);
  summary_.evaluations = 1;
  summary_.initialCost = summary_.finalCost = evaluation_.residuals.squaredNorm();
  summary_.trustRegionRadius = options_.initialTrustRegionRadius;
  // A fit with nothing to vary is done before it begins.
  stopped_ = x_.size() == 0;
}

std::optional<FitRun> FitRun::Start(const FitRequest& request, const TLayerModel& start) {
  try {
    return FitRun(request, start);
  } catch (const FloatingPointError&) {
    // Only the start's own evaluation can fault: trial steps that fault are
    // rejected inside the solver.
    return std::nullopt;
  }
}

void FitRun::Iterate(int iterations) {
  if (Finished()) return;
  LevenbergMarquardt::Options piece = options_;
  piece.maxIterations = std::min(iterations, limit_ - summary_.iterations);
  piece.initialTrustRegionRadius = summary_.trustRegionRadius;
  const LevenbergMarquardt::Summary done = LevenbergMarquardt(piece).Continue(function_, function_.Box(), x_, evaluation_);
  summary_.status = done.status;
  summary_.iterations += done.iterations;
  summary_.evaluations += done.evaluations;
  summary_.finalCost = done.finalCost;
  summary_.trustRegionRadius = done.trustRegionRadius;
  stopped_ = done.status != StopReason::IterationLimit;
}

void FitRun::Extend(int iterations) {
  limit_ += iterations;
  Iterate(iterations);
}

FitResult FitRun::Result() const { return ReportFit(function_, x_, evaluation_, summary_); }

}  // namespace kestrava
