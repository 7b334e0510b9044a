#include "inversion/layer_growth.h"

#include "inversion/automatic_starts.h"
#include "inversion/global_search.h"

namespace kestrava {

namespace {

// The smooth models only give starts: three iterations from the neighbouring
// model cut into the same layers as converged ones do.
constexpr int kLadderIterationsPerStep = 3;

// Most relocation starts a layer count can have.
int RelocationStartCount(int layers) { return kRelocatedLayers * (4 * (layers - 1) - 2); }

// The better of the first search and the one from its wasted layers moved,
// with the starts of both counted.
FitResult Better(FitResult first, FitResult second) {
  const bool secondWins = second.logMisfit < first.logMisfit;
  FitResult& winner = secondWins ? second : first;
  const FitResult& other = secondWins ? first : second;
  const bool same = (winner.rmsPercent <= kNegligibleRmsPercent && other.rmsPercent <= kNegligibleRmsPercent) ||
                    other.rmsPercent <= winner.rmsPercent * (1 + kSameOptimumShare);
  if (same) winner.startsReachingBest += other.startsReachingBest;
  winner.startsTried += other.startsTried;
  winner.evaluations += other.evaluations;
  return std::move(winner);
}

}  // namespace

LayerGrowth::LayerGrowth(const TSoundingData& data, JobProgress& progress)
    : progress_(progress), ladder_(ComputeSmoothLadder(data, progress, kLadderIterationsPerStep)) {}

int LayerGrowth::Steps(int layers, bool followsFewer, const SearchOptions& options) {
  return SearchSteps(kSmoothLadderSteps + (followsFewer ? 4 * (layers - 1) - 2 : 0) + kQuasiRandomStarts, options) +
         (layers > 1 ? SearchSteps(RelocationStartCount(layers), kRelocationSearch) : 0);
}

FitResult LayerGrowth::Fit(const FitRequest& request, const SearchOptions& options) {
  const int layers = request.start.LayerCount();
  std::vector<TLayerModel> starts = SmoothModelStarts(request, ladder_);
  // Steps for the ladder's missing models (it ends early on data the thin
  // layers cannot carry).
  progress_.Advance(kSmoothLadderSteps - static_cast<int>(starts.size()));
  const bool followsFewer = last_ && last_->LayerCount() == layers - 1;
  if (followsFewer)
  {
    for (TLayerModel& start : SplitStarts(request, *last_)) starts.push_back(std::move(start));
    for (TLayerModel& start : ThinSplitStarts(request, *last_)) starts.push_back(std::move(start));
  }
  for (TLayerModel& start : QuasiRandomStarts(request, kQuasiRandomStarts)) starts.push_back(std::move(start));
  FitResult fit = SearchFromStarts(request, starts, progress_, options);
  if (layers > 1) {
    // A second search from the first's wasted layers tried elsewhere.
    const std::vector<TLayerModel> moved = RelocationStarts(request, fit.model, WastedLayers(request, fit));
    const int reserved = SearchSteps(RelocationStartCount(layers), kRelocationSearch);
    const int before = progress_.Done();
    // An exact fit has no layer to move.
    if (!moved.empty() && fit.rmsPercent > kNegligibleRmsPercent) fit = Better(std::move(fit), SearchFromStarts(request, moved, progress_, kRelocationSearch));
    // The steps of the starts it did not need, one by one as the others.
    while (progress_.Done() - before < reserved) {
      progress_.CheckStop();
      progress_.Advance();
    }
  }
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
