#include "inversion/equivalence.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "inversion/fit_report.h"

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

// What a range is of: one parameter, fixed at each value the search tries,
// or a layer's S or T, held at it while its resistivity and thickness move
// together (the thickness following the resistivity).
class Quantity {
 public:
  explicit Quantity(ParameterId parameter) : parameter_(parameter) {}
  Quantity(int layer, LayerProduct product) : parameter_{ParameterKind::Resistivity, layer}, product_(product) {}

  double ValueIn(const TLayerModel& model) const {
    if (!product_) return ParameterValue(model, parameter_);
    return *product_ == LayerProduct::Conductance ? Conductance(model, parameter_.layer)
                                                  : TransverseResistance(model, parameter_.layer);
  }

  Bounds Limits(const FitRequest& request) const {
    if (!product_) return EffectiveBounds(request, parameter_);
    const Bounds rho = EffectiveBounds(request, parameter_);
    const Bounds h = EffectiveBounds(request, Thickness());
    return *product_ == LayerProduct::Conductance ? Bounds{h.min / rho.max, h.max / rho.min}
                                                  : Bounds{h.min * rho.min, h.max * rho.max};
  }

  // The refit with the quantity at value; start is the model to refit from.
  FitRequest RequestAt(const FitRequest& base, double value, TLayerModel& start) const {
    FitRequest request = base;
    if (!product_) {
      request.SetSetup(parameter_, ParameterSetup{true, std::nullopt, std::nullopt});
      SetParameterValue(start, parameter_, value);
      return request;
    }
    // rho moves, h follows it: h's bounds become bounds on rho.
    const Bounds rho = EffectiveBounds(base, parameter_);
    const Bounds h = EffectiveBounds(base, Thickness());
    const bool conductance = *product_ == LayerProduct::Conductance;
    const double low = std::max(rho.min, conductance ? h.min / value : value / h.max);
    const double high = std::max(low, std::min(rho.max, conductance ? h.max / value : value / h.min));
    request.SetSetup(parameter_, ParameterSetup{false, low, high});
    request.held.push_back(conductance ? HoldConductance(parameter_.layer, value)
                                       : HoldTransverseResistance(parameter_.layer, value));
    start.SetResistivity(parameter_.layer, std::clamp(start.Resistivity(parameter_.layer), low, high));
    return request;
  }

  // A parameter's own bound ends its range by itself; no other is its own.
  bool IsOwn(ParameterId id) const { return !product_ && id == parameter_; }

 private:
  ParameterId Thickness() const { return {ParameterKind::Thickness, parameter_.layer}; }

  ParameterId parameter_;
  std::optional<LayerProduct> product_;
};

// The interface depths of every model accepted as equivalent.
class DepthSpread {
 public:
  explicit DepthSpread(const TLayerModel& best) {
    for (int layer = 1; layer < best.LayerCount(); ++layer) {
      const double depth = DepthOf(best, layer);
      ranges_.push_back({layer, depth, depth, depth});
    }
  }
  void Add(const TLayerModel& model) {
    for (DepthRange& range : ranges_) {
      const double depth = DepthOf(model, range.interface);
      range.low = std::min(range.low, depth);
      range.high = std::max(range.high, depth);
    }
  }
  std::vector<DepthRange> Ranges() const { return ranges_; }

 private:
  // Interface i is the base of layer i, the top of layer i + 1.
  static double DepthOf(const TLayerModel& model, int interface) { return TopDepth(model, interface + 1); }
  std::vector<DepthRange> ranges_;
};

class EdgeSearch {
 public:
  EdgeSearch(const FitRequest& request, const FitResult& best, Quantity quantity, const EquivalenceOptions& options,
             JobProgress& progress, DepthSpread& depths)
      : request_(request), quantity_(quantity), options_(options), progress_(progress), depths_(depths),
        targetRms_(EquivalenceMisfitPercent(best, request.data) * options.tolerance), best_(best) {}

  // The edge on one side: direction -1 towards the lower bound, +1 towards the upper.
  Edge Find(int direction, double bound) {
    const double lnBest = std::log(quantity_.ValueIn(best_.model));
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
    return {quantity_.ValueIn(inside_.model), open};
  }

 private:
  // Refits the others with the quantity at exp(ln) (the bound itself at its
  // logarithm) from the last fit inside; on success that fit becomes it, else
  // the fit beyond the edge. A model the arithmetic cannot carry fits nothing.
  bool Fits(double ln, double lnBound, double bound) {
    progress_.CheckStop();
    TLayerModel start = inside_.model;
    const FitRequest request = quantity_.RequestAt(request_, ln == lnBound ? bound : std::exp(ln), start);
    std::optional<FitResult> refit = FitFrom(request, start);
    const bool fits = refit && Misfit(*refit) <= targetRms_;
    if (fits) {
      depths_.Add(refit->model);
      inside_ = std::move(*refit);
    } else {
      beyond_ = std::move(refit);
      beyondRequest_ = request;
    }
    progress_.Advance();
    return fits;
  }

  // The other parameters that fit holds on a bound. The best fit may hold one
  // there already (a thin layer ends on its thickness bound, within 0.1 %, as
  // it trades its thickness against its resistivity): that bound then cuts
  // the range as much as one reached on the way, and the refit with it
  // lifted tells.
  std::vector<ParameterId> OnBound(const FitResult& fit) const {
    std::vector<ParameterId> stopped;
    for (const ParameterId id : ModelParameters(best_.model.LayerCount())) {
      const std::size_t layer = static_cast<std::size_t>(id.layer - 1);
      if (!quantity_.IsOwn(id) && AtBound(fit.layers[layer], id.kind)) stopped.push_back(id);
    }
    return stopped;
  }

  // Whether the refit beyond the edge held other parameters on bounds and
  // fits once those bounds are lifted (to the normal doubles). That takes one
  // more refit, counted in refits.
  bool CutByAnotherBound(int& refits) {
    if (!beyond_) return false;
    const std::vector<ParameterId> stopped = OnBound(*beyond_);
    if (stopped.empty()) return false;
    ++refits;
    progress_.CheckStop();
    FitRequest lifted = beyondRequest_;
    for (const ParameterId id : stopped)
      lifted.SetSetup(id, {false, std::numeric_limits<double>::min(), std::numeric_limits<double>::max()});
    const std::optional<FitResult> refit = FitFrom(lifted, beyond_->model);
    progress_.Advance();
    return refit && Misfit(*refit) <= targetRms_;
  }

  // A refit's misfit as the best's is measured, with the best's weights.
  double Misfit(const FitResult& refit) const {
    return WeightedRmsPercent(refit.calculated, request_.data, best_.weights, PointFactors(refit, request_.data));
  }

  const FitRequest& request_;
  Quantity quantity_;
  const EquivalenceOptions& options_;
  JobProgress& progress_;
  DepthSpread& depths_;
  double targetRms_;
  const FitResult& best_;
  FitResult inside_;                 // the last refit within the tolerance
  std::optional<FitResult> beyond_;  // the last one beyond it, if it could be computed
  FitRequest beyondRequest_;         // the request it was fitted with
};

// Whether a parameter stands in one of the request's own held combinations.
bool InHeldCombination(const FitRequest& request, ParameterId id) {
  return std::ranges::any_of(request.held, [id](const HeldCombination& held) {
    return std::ranges::any_of(held.terms, [id](const auto& term) { return term.first == id; });
  });
}

std::vector<int> ProductLayers(const FitRequest& request) {
  std::vector<int> layers;
  for (int layer = 1; layer < request.start.LayerCount(); ++layer) {
    const ParameterId rho{ParameterKind::Resistivity, layer};
    const ParameterId h{ParameterKind::Thickness, layer};
    if (request.Varies(rho) && request.Varies(h) && !InHeldCombination(request, rho) && !InHeldCombination(request, h))
      layers.push_back(layer);
  }
  return layers;
}

}  // namespace

const char* LayerProductKey(LayerProduct product) noexcept {
  return product == LayerProduct::Conductance ? "conductance" : "transverse_resistance";
}

double ToleranceOfPercent(double percent) { return 1 + percent / 100; }

double EquivalenceMisfitPercent(const FitResult& best, const TSoundingData& data) {
  return best.weights.empty() ? best.rmsPercent
                              : WeightedRmsPercent(best.calculated, data, best.weights, PointFactors(best, data));
}

Equivalence EquivalenceRanges(const FitRequest& given, const FitResult& best, const EquivalenceOptions& options,
                              const JobControl& control) {
  CheckFitRequest(given, FreeStartValues::NotRead);
  // After a robust fit the refits weight the points as it ended weighting
  // them: the ranges are those of the data it believed, not of the wild
  // points it set aside (which would dominate the tolerance and let the
  // refits chase them).
  FitRequest request = given;
  if (!best.weights.empty()) request.pointWeights = best.weights;
  if (best.model.LayerCount() != request.start.LayerCount()) throw FitRefused(FitRefusal::LayerCount);

  std::vector<ParameterId> free;
  for (const ParameterId id : ModelParameters(request.start.LayerCount()))
    if (request.Varies(id)) free.push_back(id);
  const std::vector<int> productLayers = ProductLayers(request);

  const int quantities = static_cast<int>(free.size() + 2 * productLayers.size());
  JobProgress progress(control, quantities * 2 * options.maxRefitsPerSide);
  DepthSpread depths(best.model);
  auto range = [&](Quantity quantity) {
    const Bounds bounds = quantity.Limits(request);
    EdgeSearch search(request, best, quantity, options, progress, depths);
    const Edge low = search.Find(-1, bounds.min);
    const Edge high = search.Find(+1, bounds.max);
    return std::pair{low, high};
  };
  Equivalence equivalence;
  for (const ParameterId id : free) {
    const auto [low, high] = range(Quantity(id));
    equivalence.parameters.push_back({id, ParameterValue(best.model, id), low.value, high.value, low.open, high.open});
  }
  for (const int layer : productLayers)
    for (const LayerProduct product : {LayerProduct::Conductance, LayerProduct::TransverseResistance}) {
      const Quantity quantity(layer, product);
      const auto [low, high] = range(quantity);
      equivalence.products.push_back(
          {layer, product, quantity.ValueIn(best.model), low.value, high.value, low.open, high.open});
    }
  if (quantities > 0) equivalence.depths = depths.Ranges();
  return equivalence;
}

}  // namespace kestrava
