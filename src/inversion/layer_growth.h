#pragma once
// The automatic fits grow their model a layer at a time. The smooth models
// of the data are computed once; each layer count is then fitted by the
// global search (global_search.h) from
// - the smooth models cut into that many layers (one start per step of the
//   ladder),
// - the best fit of one layer fewer with each layer split in two, and
// - kQuasiRandomStarts quasi-random models (automatic_starts.h).
// A model stuck in a local optimum usually wastes a layer (one of no
// thickness, or a copy of its neighbour); the split starts place that layer
// where the fit with one layer fewer left a misfit, which the cut and random
// starts miss now and then.
#include <optional>

#include "inversion/fit_request.h"
#include "inversion/fit_result.h"
#include "inversion/global_search.h"
#include "inversion/job_control.h"
#include "inversion/smooth_model.h"

namespace kestrava {

inline constexpr int kQuasiRandomStarts = 20;
// Where the growth begins: one layer has no boundary to find.
inline constexpr int kFirstGrownLayers = 2;
// The search for a layer count that only gives the next its split starts:
// two basins continued after ten iterations of screening found the final
// count's best as reliably, over 150 random earths, for four fifths of the
// work.
inline constexpr SearchOptions kGrowingSearch{
    .firstIterations = 5, .screeningIterations = 10, .continued = 2, .screened = 0.5, .lateIterations = 0};
// The search from a fit's parked layers moved (automatic_starts.h): its
// starts lie next to the fit they move, so the better half of them is
// screened and two basins continued, as the counts grown through; but a
// moved layer takes longer to find its place than a new one split off, and
// the runs that reached the optimum were still behind the stuck ones after
// ten iterations.
inline constexpr SearchOptions kRelocationSearch{
    .firstIterations = 5, .screeningIterations = 15, .continued = 2, .screened = 0.5, .lateIterations = 0};

class LayerGrowth {
 public:
  // Computes the smooth models of data (kSmoothLadderSteps progress steps);
  // data have passed CheckFitRequest.
  LayerGrowth(const TSoundingData& data, JobProgress& progress);

  // The best fit of request (of request.data, the data given above), with
  // the last Fit's model split as further starts where it has one layer
  // fewer. Throws as SearchFromStarts does.
  FitResult Fit(const FitRequest& request, const SearchOptions& options = {});

  // The progress steps of Fit for layers layers, when it follows a Fit of one
  // layer fewer or not.
  static int Steps(int layers, bool followsFewer, const SearchOptions& options = {});

  // What the smooth models cost, in evaluations.
  int SmoothEvaluations() const noexcept { return ladder_.evaluations; }

 private:
  JobProgress& progress_;
  SmoothLadder ladder_;
  std::optional<TLayerModel> last_;
};

// The free request for layers layers of data: every parameter free within
// the default bounds, and options.
FitRequest FreeRequest(const TSoundingData& data, int layers, const LevenbergMarquardt::Options& options);

}  // namespace kestrava
