#include "inversion/fit.h"

#include "inversion/automatic_starts.h"
#include "inversion/fit_problem.h"
#include "inversion/fit_report.h"
#include "inversion/fit_runner.h"
#include "inversion/levenberg_marquardt.h"
#include "inversion/request_check.h"
#include "model/floating_point_check.h"

namespace kestrava {

void JobProgress::CheckStop() const {
  if (control_.stop.stop_requested()) throw FitCancelled();
}

void JobProgress::Advance(int steps) {
  done_ += steps;
  if (control_.progress) control_.progress(done_, total_);
}

FitResult FitBestOf(const FitRequest& request, const std::vector<TLayerModel>& starts, JobProgress& progress) {
  std::optional<FitResult> best;
  std::exception_ptr firstFault;
  for (const TLayerModel& start : starts) {
    progress.CheckStop();
    const FitProblem problem(request, start);
    try {
      FitResult fit = ReportFit(problem, MinimiseMisfit(problem, problem.StartPoint(), request.options));
      if (!best || fit.logMisfit < best->logMisfit) best = std::move(fit);
    } catch (const FloatingPointError&) {
      if (!firstFault) firstFault = std::current_exception();
    }
    progress.Advance();
  }
  if (!best) std::rethrow_exception(firstFault);
  return std::move(*best);
}

FitResult FitModel(const FitRequest& request) {
  CheckFitRequest(request, FreeStartValues::Checked);
  const FitProblem problem(request, request.start);
  return ReportFit(problem, MinimiseMisfit(problem, problem.StartPoint(), request.options));
}

FitResult AutoFit(const FitRequest& request, const JobControl& control) {
  CheckFitRequest(request, FreeStartValues::NotRead);
  const std::vector<TLayerModel> starts = AutomaticStarts(request);
  JobProgress progress(control, static_cast<int>(starts.size()));
  return FitBestOf(request, starts, progress);
}

}  // namespace kestrava
