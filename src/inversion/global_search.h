#pragma once
// The search over many start models that the automatic fits run. Most
// starts of a layered model lead into a few basins, and a run shows which
// one only after some iterations, so the work goes where it promises most:
// - every start gets firstIterations iterations;
// - the screened share of them (by misfit) gets up to screeningIterations
//   in all, and those still falling steeply at the end lateIterations more;
// - of these the best continued go on to convergence, one per basin (a run
//   within sameBasin, in every log parameter, of a better one is heading for
//   the same optimum and is not continued), or until they settle;
// - the lowest misfit of the runs that ended wins, and goes on to
//   convergence if it settled.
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
  // A screened run whose cost more than halved over the last
  // kScreeningTail iterations is still on its way: it gets this many more
  // before the runs are ranked. A quasi-random start lies far from the data
  // and often reaches the optimum's valley only after the screening, while
  // the starts cut or split from models of the data have long settled into
  // the local optima they lead to, and outrank it.
  int lateIterations = 5;
  double sameBasin = 0.3;
  // A start within this of an earlier one (in every log parameter) is the
  // same start: the smooth models of neighbouring regularisations often cut
  // into nearly the same layers.
  double sameStart = 0.2;
};

// The iterations at the end of screening that tell whether a run is still
// falling steeply.
inline constexpr int kScreeningTail = 5;
inline constexpr double kStillFalling = 2;

// A continued run goes on in pieces of kSettlingIterations; one whose cost
// fell by less than kSettledShare over a piece has settled, and stops there.
// A run stuck in a local optimum with a layer parked at a bound crawls on
// along its valley to the iteration limit without lowering its cost: the
// search needs its misfit, not its last digits. The run the search keeps
// goes on to convergence all the same.
inline constexpr int kSettlingIterations = 10;
inline constexpr double kSettledShare = 1e-3;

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
