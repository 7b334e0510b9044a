#include "inversion/equivalence.h"

#include <cmath>
#include <limits>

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

bool AtBound(const FittedLayer& layer, ParameterKind kind) {
  return kind == ParameterKind::Resistivity ? layer.resistivityAtBound : layer.thicknessAtBound;
}

class EdgeSearch {
 public:
  EdgeSearch(const FitRequest& request, const FitResult& best, ParameterId parameter,
             const EquivalenceOptions& options, JobProgress& progress)
      : request_(request), parameter_(parameter), options_(options), progress_(progress),
        targetRms_(best.rmsPercent * options.tolerance), best_(best) {
    request_.SetSetup(parameter, ParameterSetup{true, std::nullopt, std::nullopt});
  }

  // The edge on one side: direction -1 towards the lower bound, +1 towards the upper.
  Edge Find(int direction, double bound) {
    const double lnBest = std::log(ParameterValue(best_.model, parameter_));
    const double lnBound = std::log(bound);
    double inside = lnBest;
    inside_ = best_;
    beyond_.reset();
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
      if (!Fits(candidate, lnBound, bound)) {
        outside = candidate;
        reachedBound = false;
      } else {
        inside = candidate;
      }
    }
    while (outside && refits < options_.maxRefitsPerSide && std::abs(*outside - inside) > kEdgeLnTolerance) {
      const double middle = (inside + *outside) / 2;
      ++refits;
      if (Fits(middle, lnBound, bound))
        inside = middle;
      else
        outside = middle;
    }
    // Open when the bound still fits, the refits ran out before the edge was
    // found, or another parameter's bound made the edge: the data would allow
    // more, the bounds do not.
    const bool open = !outside || (refits < options_.maxRefitsPerSide && CutByAnotherBound(refits));
    progress_.Advance(options_.maxRefitsPerSide - refits);
    return {ParameterValue(inside_.model, parameter_), open};
  }

 private:
  // Refits the others with the parameter at exp(ln) (the bound itself at its
  // logarithm) from the last fit inside; on success that fit becomes it, else
  // the fit beyond the edge. A model the arithmetic cannot carry fits nothing.
  bool Fits(double ln, double lnBound, double bound) {
    progress_.CheckStop();
    TLayerModel start = inside_.model;
    SetParameterValue(start, parameter_, ln == lnBound ? bound : std::exp(ln));
    std::optional<FitResult> refit = FitFrom(request_, start);
    const bool fits = refit && refit->rmsPercent <= targetRms_;
    if (fits)
      inside_ = std::move(*refit);
    else
      beyond_ = std::move(refit);
    progress_.Advance();
    return fits;
  }

  // The other parameters that fit holds on a bound the best fit left them clear of.
  std::vector<ParameterId> NewlyAtBound(const FitResult& fit) const {
    std::vector<ParameterId> stopped;
    for (const ParameterId id : ModelParameters(best_.model.LayerCount())) {
      const std::size_t layer = static_cast<std::size_t>(id.layer - 1);
      if (id != parameter_ && AtBound(fit.layers[layer], id.kind) && !AtBound(best_.layers[layer], id.kind))
        stopped.push_back(id);
    }
    return stopped;
  }

  // Whether the refit beyond the edge held other parameters on bounds and
  // fits once those bounds are lifted (to the normal doubles). That takes one
  // more refit, counted in refits.
  bool CutByAnotherBound(int& refits) {
    if (!beyond_) return false;
    const std::vector<ParameterId> stopped = NewlyAtBound(*beyond_);
    if (stopped.empty()) return false;
    ++refits;
    progress_.CheckStop();
    FitRequest lifted = request_;
    for (const ParameterId id : stopped)
      lifted.SetSetup(id, {false, std::numeric_limits<double>::min(), std::numeric_limits<double>::max()});
    const std::optional<FitResult> refit = FitFrom(lifted, beyond_->model);
    progress_.Advance();
    return refit && refit->rmsPercent <= targetRms_;
  }

  FitRequest request_;
  ParameterId parameter_;
  const EquivalenceOptions& options_;
  JobProgress& progress_;
  double targetRms_;
  const FitResult& best_;
  FitResult inside_;                 // the last refit within the tolerance
  std::optional<FitResult> beyond_;  // the last one beyond it, if it could be computed
};

}  // namespace

std::vector<EquivalenceRange> EquivalenceRanges(const FitRequest& request, const FitResult& best,
                                                const EquivalenceOptions& options, const JobControl& control) {
  CheckFitRequest(request, FreeStartValues::NotRead);
  if (best.model.LayerCount() != request.start.LayerCount()) throw FitRefused(FitRefusal::LayerCount);

  std::vector<ParameterId> free;
  for (const ParameterId id : ModelParameters(request.start.LayerCount()))
    if (request.Varies(id)) free.push_back(id);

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
