#pragma once
// The search over many start models that the automatic fits run. Most
// starts of a layered model lead into a few basins, and a run shows which
// one only after some iterations, so the work goes where it promises most:
// - every start gets firstIterations iterations;
// - the screened share of them (by misfit) gets up to screeningIterations
//   in all;
// - of these the best continued go on to convergence, one per basin (a run
//   within sameBasin, in every log parameter, of a better one is heading for
//   the same optimum and is not continued);
// - the lowest misfit of the runs that ended wins.
// Each run goes on where it stopped (fit_run.h), so nothing is computed twice.
#include <vector>

#include "inversion/fit_request.h"
#include "inversion/fit_result.h"
#include "inversion/job_control.h"

namespace kestrava {

struct SearchOptions {
  int firstIterations = 5;
  int screeningIterations = 15;
  int continued = 4;
  // The share of the starts (the best by misfit after firstIterations)
  // screened. A run that ends at the optimum often moves slowly at first
  // (it has a thin layer to move through the shallow data), so the final
  // search screens every start.
  double screened = 1;
  double sameBasin = 0.3;
  // A start within this of an earlier one (in every log parameter) is the
  // same start: the smooth models of neighbouring regularisations often cut
  // into nearly the same layers.
  double sameStart = 0.2;
};

// The most iterations the run a search keeps may take: its own limit, and as
// many again when it was still moving along a valley at the end of it.
constexpr int KeptRunIterationLimit(int maxIterations) { return 2 * maxIterations; }

// The progress steps SearchFromStarts takes for this many starts.
int SearchSteps(int starts, const SearchOptions& options = {});

// The best fit from the starts (each of request.start's layer count), the
// lowest misfit winning and the earlier start on a tie. Starts that cannot
// be computed at the data's spacings are passed over. Sets startsTried (the
// distinct starts), startsReachingBest (those whose run ended within
// kSameOptimumShare of the best, or was heading for a run that did) and
// evaluations (of every run). Throws FitRefused(StartNotComputable) when no
// start can be computed, FitCancelled when a stop is requested.
FitResult SearchFromStarts(const FitRequest& request, const std::vector<TLayerModel>& starts, JobProgress& progress,
                           const SearchOptions& options = {});

}  // namespace kestrava
