#include "inversion/equivalence.h"

#include <cmath>

#include "inversion/fit_runner.h"
#include "inversion/request_check.h"
#include "model/floating_point_check.h"

namespace kestrava {

namespace {

// The first step out from the best value, in ln: 5 %. It doubles while the
// refits still fit, then bisection narrows the edge.
constexpr double kFirstLnStep = 0.05;
// Bisection stops once the edge is known to 0.1 %.
constexpr double kEdgeLnTolerance = 1e-3;

struct Edge {
  double value;
  bool open;
};

class EdgeSearch {
 public:
  EdgeSearch(const FitRequest& request, const FitResult& best, ParameterId parameter,
             const EquivalenceOptions& options, JobProgress& progress)
      : request_(request), parameter_(parameter), options_(options), progress_(progress),
        targetRms_(best.rmsPercent * options.tolerance), bestModel_(best.model) {
    request_.SetSetup(parameter, ParameterSetup{true, std::nullopt, std::nullopt});
  }

  // The edge on one side: direction -1 towards the lower bound, +1 towards the upper.
  Edge Find(int direction, double bound) {
    const double lnBest = std::log(ParameterValue(bestModel_, parameter_));
    const double lnBound = std::log(bound);
    double inside = lnBest;
    TLayerModel insideModel = bestModel_;
    std::optional<double> outside;
    bool reachedBound = false;
    int refits = 0;
    for (double step = kFirstLnStep; !outside && !reachedBound && refits < options_.maxRefitsPerSide; step *= 2) {
      double candidate = lnBest + direction * step;
      if (direction * (candidate - lnBound) >= 0) {
        candidate = lnBound;
        reachedBound = true;
      }
      ++refits;
      if (!Fits(candidate, lnBound, bound, insideModel)) {
        outside = candidate;
        reachedBound = false;
      } else {
        inside = candidate;
      }
    }
    while (outside && refits < options_.maxRefitsPerSide && std::abs(*outside - inside) > kEdgeLnTolerance) {
      const double middle = (inside + *outside) / 2;
      ++refits;
      if (Fits(middle, lnBound, bound, insideModel))
        inside = middle;
      else
        outside = middle;
    }
    progress_.Advance(options_.maxRefitsPerSide - refits);
    // Open when the bound still fits or the refits ran out before the edge was found.
    return {ParameterValue(insideModel, parameter_), !outside};
  }

 private:
  // Refits the others with the parameter at exp(ln) (the bound itself at its
  // logarithm) from the last model inside; on success that fit becomes it.
  bool Fits(double ln, double lnBound, double bound, TLayerModel& insideModel) {
    progress_.CheckStop();
    request_.start = insideModel;
    SetParameterValue(request_.start, parameter_, ln == lnBound ? bound : std::exp(ln));
    bool fits = false;
    try {
      FitResult refit = FitModel(request_);
      fits = refit.rmsPercent <= targetRms_;
      if (fits) insideModel = refit.model;
    } catch (const FloatingPointError&) {
      // A model the arithmetic cannot carry fits nothing.
    }
    progress_.Advance();
    return fits;
  }

  FitRequest request_;
  ParameterId parameter_;
  const EquivalenceOptions& options_;
  JobProgress& progress_;
  double targetRms_;
  TLayerModel bestModel_;
};

}  // namespace

std::vector<EquivalenceRange> EquivalenceRanges(const FitRequest& request, const FitResult& best,
                                                const EquivalenceOptions& options, const JobControl& control) {
  CheckFitRequest(request, FreeStartValues::NotRead);
  if (best.model.LayerCount() != request.start.LayerCount()) throw FitRefused(FitRefusal::LayerCount);

  std::vector<ParameterId> free;
  for (const ParameterId id : ModelParameters(request.start.LayerCount()))
    if (!request.Setup(id).fixed) free.push_back(id);

  JobProgress progress(control, static_cast<int>(free.size()) * 2 * options.maxRefitsPerSide);
  std::vector<EquivalenceRange> ranges;
  for (const ParameterId id : free) {
    const Bounds bounds = EffectiveBounds(request, id);
    EdgeSearch search(request, best, id, options, progress);
    const Edge low = search.Find(-1, bounds.min);
    const Edge high = search.Find(+1, bounds.max);
    ranges.push_back({id, ParameterValue(best.model, id), low.value, high.value, low.open, high.open});
  }
  return ranges;
}

}  // namespace kestrava
