#include "inversion/layer_growth.h"

#include "inversion/automatic_starts.h"
#include "inversion/global_search.h"

namespace kestrava {

namespace {

// The smooth models only give starts: three iterations from the neighbouring
// model cut into the same layers as converged ones do.
constexpr int kLadderIterationsPerStep = 3;

}  // namespace

LayerGrowth::LayerGrowth(const TSoundingData& data, JobProgress& progress)
    : progress_(progress), ladder_(ComputeSmoothLadder(data, progress, kLadderIterationsPerStep)) {}

int LayerGrowth::Steps(int layers, bool followsFewer, const SearchOptions& options) {
  return SearchSteps(kSmoothLadderSteps + (followsFewer ? 2 * (layers - 1) : 0) + kQuasiRandomStarts, options);
}

FitResult LayerGrowth::Fit(const FitRequest& request, const SearchOptions& options) {
  const int layers = request.start.LayerCount();
  std::vector<TLayerModel> starts = SmoothModelStarts(request, ladder_);
  // Steps for the ladder's missing models (it ends early on data the thin
  // layers cannot carry).
  progress_.Advance(kSmoothLadderSteps - static_cast<int>(starts.size()));
  const bool followsFewer = last_ && last_->LayerCount() == layers - 1;
  if (followsFewer)
    for (TLayerModel& start : SplitStarts(request, *last_)) starts.push_back(std::move(start));
  for (TLayerModel& start : QuasiRandomStarts(request, kQuasiRandomStarts)) starts.push_back(std::move(start));
  FitResult fit = SearchFromStarts(request, starts, progress_, options);
  last_ = fit.model;
  return fit;
}

FitRequest FreeRequest(const TSoundingData& data, int layers, const LevenbergMarquardt::Options& options) {
  FitRequest request;
  request.data = data;
  request.start = TLayerModel(layers);
  request.options = options;
  return request;
}

}  // namespace kestrava
