#include "inversion/fit.h"

#include <algorithm>

#include "inversion/fit_run.h"
#include "inversion/layer_growth.h"

namespace kestrava {

std::optional<FitResult> FitFrom(const FitRequest& request, const TLayerModel& start) {
  std::optional<FitRun> run = FitRun::Start(request, start);
  if (!run) return std::nullopt;
  run->Iterate(request.options.maxIterations);
  return run->Result();
}

FitResult FitModel(const FitRequest& request) {
  CheckFitRequest(request, FreeStartValues::Checked);
  std::optional<FitResult> fit = FitFrom(request, request.start);
  if (!fit) throw FitRefused(FitRefusal::StartNotComputable);
  return std::move(*fit);
}

FitResult AutoFit(const FitRequest& request, const JobControl& control) {
  CheckFitRequest(request, FreeStartValues::NotRead);
  const int layers = request.start.LayerCount();
  // The fewer layers only give the last one its split starts: they are free,
  // the request's fixed values and bounds belong to its own layer count.
  const int first = std::min(layers, kFirstGrownLayers);
  int steps = kSmoothLadderSteps;
  for (int n = first; n <= layers; ++n) steps += LayerGrowth::Steps(n, n > first, n < layers ? kGrowingSearch : SearchOptions{});
  JobProgress progress(control, steps);
  LayerGrowth growth(request.data, progress);
  int evaluations = growth.SmoothEvaluations();
  for (int n = first; n < layers; ++n)
    evaluations += growth.Fit(FreeRequest(request.data, n, request.options), kGrowingSearch).evaluations;
  FitResult result = growth.Fit(request);
  result.evaluations += evaluations;
  return result;
}

}  // namespace kestrava
