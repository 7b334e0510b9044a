#include "inversion/automatic_starts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "inversion/piecewise_constant.h"

namespace kestrava {

namespace {

// exp within the normal doubles: a start value is clamped into the bounds
// anyway, and this raises no floating-point flag on the way.
double BoundedExp(double x) {
  const double lnLargest = std::log(std::numeric_limits<double>::max());
  const double lnSmallest = std::log(std::numeric_limits<double>::min());
  return std::exp(std::clamp(x, lnSmallest, lnLargest - 1e-9));
}

// The model of the given resistivities and boundary depths (n and n - 1
// values), the request's fixed values kept.
TLayerModel StartModel(const FitRequest& request, const std::vector<double>& resistivities,
                       const std::vector<double>& depths) {
  TLayerModel start = request.start;
  double top = 0;
  for (int i = 1; i <= start.LayerCount(); ++i) {
    const ParameterId rho{ParameterKind::Resistivity, i};
    if (!request.Setup(rho).fixed) SetParameterValue(start, rho, resistivities[static_cast<std::size_t>(i - 1)]);
    if (i == start.LayerCount()) break;
    const double bottom = depths[static_cast<std::size_t>(i - 1)];
    const ParameterId h{ParameterKind::Thickness, i};
    if (!request.Setup(h).fixed) SetParameterValue(start, h, bottom - top);
    top = bottom;
  }
  return start;
}

// The first primes: one Halton base per parameter of the largest model.
constexpr std::array<int, 2 * kMaxLayers - 1> kHaltonBases = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41};

// The radical inverse of index in base: its digits mirrored about the point.
double RadicalInverse(int index, int base) {
  double inverse = 0;
  double scale = 1.0 / base;
  for (int rest = index; rest > 0; rest /= base, scale /= base) inverse += (rest % base) * scale;
  return inverse;
}

}  // namespace

std::vector<TLayerModel> SmoothModelStarts(const FitRequest& request, const SmoothLadder& ladder) {
  const int n = request.start.LayerCount();
  std::vector<TLayerModel> starts;
  for (const SmoothStep& step : ladder.steps) {
    const std::span<const double> values(step.lnResistivity.data(), static_cast<std::size_t>(step.lnResistivity.size()));
    const std::vector<Piece> pieces = PiecewiseConstantFit(values, std::min<int>(n, static_cast<int>(values.size())));
    std::vector<double> resistivities;
    std::vector<double> depths;
    double depth = 0;
    int layer = 0;
    for (const Piece& piece : pieces) {
      resistivities.push_back(BoundedExp(piece.mean));
      for (int j = 0; j < piece.count && layer < static_cast<int>(ladder.thicknesses.size()); ++j, ++layer)
        depth += ladder.thicknesses[static_cast<std::size_t>(layer)];
      depths.push_back(depth);
    }
    starts.push_back(StartModel(request, resistivities, depths));
  }
  return starts;
}

namespace {

// The split starts; thin: the lower part of each layer above the half-space
// ends halfway (in log depth) between the split and the layer's bottom, the
// layer below reaching up to it.
std::vector<TLayerModel> Splits(const FitRequest& request, const TLayerModel& fewer, bool thin) {
  const int m = fewer.LayerCount();
  std::vector<TLayerModel> starts;
  double top = 0;
  for (int split = 1; split <= m; ++split) {
    const double bottom = split < m ? top + fewer.Thickness(split) : 0;
    // The middle of the layer in log depth; the top layer's at half its
    // thickness, the half-space's at twice its top depth (a homogeneous
    // earth's where the middle spacing sees best).
    const double middle = split < m ? (top > 0 ? std::sqrt(top * bottom) : bottom / 2)
                          : top > 0 ? 2 * top
                                    : std::sqrt(request.data.AB2(1) * request.data.AB2(request.data.Count())) / 3;
    if (thin && split == m) break;
    const double lowerEnd = thin ? std::sqrt(middle * bottom) : bottom;
    for (const double contrast : {kSplitContrast, 1 / kSplitContrast}) {
      std::vector<double> resistivities;
      std::vector<double> depths;
      double depth = 0;
      for (int i = 1; i <= m; ++i) {
        resistivities.push_back(fewer.Resistivity(i));
        if (i == split) {
          depths.push_back(middle);
          resistivities.push_back(fewer.Resistivity(i) * contrast);
        }
        if (i < m) {
          depth += fewer.Thickness(i);
          depths.push_back(i == split ? lowerEnd : depth);
        }
      }
      starts.push_back(StartModel(request, resistivities, depths));
    }
    if (split < m) top = bottom;
  }
  return starts;
}

}  // namespace

std::vector<TLayerModel> SplitStarts(const FitRequest& request, const TLayerModel& fewer) {
  return Splits(request, fewer, false);
}

std::vector<TLayerModel> ThinSplitStarts(const FitRequest& request, const TLayerModel& fewer) {
  return Splits(request, fewer, true);
}

std::vector<TLayerModel> QuasiRandomStarts(const FitRequest& request, int count) {
  const TSoundingData& data = request.data;
  const int n = request.start.LayerCount();
  double minRho = data.Measured(1), maxRho = minRho, minAb2 = data.AB2(1), maxAb2 = minAb2;
  for (int point = 2; point <= data.Count(); ++point) {
    minRho = std::min(minRho, data.Measured(point));
    maxRho = std::max(maxRho, data.Measured(point));
    minAb2 = std::min(minAb2, data.AB2(point));
    maxAb2 = std::max(maxAb2, data.AB2(point));
  }
  const double lnRhoLow = std::log(minRho / kQuasiRandomResistivityMargin);
  const double lnRhoHigh = std::log(maxRho * kQuasiRandomResistivityMargin);
  const double lnDepthLow = std::log(minAb2 / 10);
  const double lnDepthHigh = std::log(maxAb2 / 2);

  std::vector<TLayerModel> starts;
  for (int index = 1; index <= count; ++index) {
    std::vector<double> resistivities;
    std::vector<double> depths;
    for (int i = 0; i < n; ++i)
      resistivities.push_back(BoundedExp(lnRhoLow + (lnRhoHigh - lnRhoLow) * RadicalInverse(index, kHaltonBases[static_cast<std::size_t>(i)])));
    for (int i = 0; i + 1 < n; ++i)
      depths.push_back(BoundedExp(lnDepthLow + (lnDepthHigh - lnDepthLow) *
                                                 RadicalInverse(index, kHaltonBases[static_cast<std::size_t>(n + i)])));
    std::sort(depths.begin(), depths.end());
    starts.push_back(StartModel(request, resistivities, depths));
  }
  return starts;
}

namespace {

// Parked on a bound, for the search: on it to the last digits. A layer the
// fit left a hair short of a bound at the end of a valley of equivalent
// models (a thin conductor keeping its conductance as its resistivity and
// thickness fall) is placed, not wasted, though the result reports it on the
// bound; moving it costs a relocation search for nothing.
constexpr double kParkedOnBoundLn = 1e-9;

bool ParkedOnBound(const FitRequest& request, const TLayerModel& model, ParameterId id) {
  if (!request.Varies(id)) return false;
  const Bounds bounds = EffectiveBounds(request, id);
  const double ln = std::log(ParameterValue(model, id));
  return ln - std::log(bounds.min) <= kParkedOnBoundLn || std::log(bounds.max) - ln <= kParkedOnBoundLn;
}

}  // namespace

std::vector<int> WastedLayers(const FitRequest& request, const FitResult& fit) {
  const int n = fit.model.LayerCount();
  std::vector<std::pair<double, int>> wasted;  // thickness (the half-space's as infinite), layer
  for (int i = 1; i <= n; ++i) {
    const FittedLayer& layer = fit.layers[static_cast<std::size_t>(i - 1)];
    bool parked = ParkedOnBound(request, fit.model, {ParameterKind::Resistivity, i}) ||
                  (i < n && ParkedOnBound(request, fit.model, {ParameterKind::Thickness, i}));
    if (i < n && !layer.thicknessFixed) {
      const Bounds bounds = EffectiveBounds(request, {ParameterKind::Thickness, i});
      parked = parked || fit.model.Thickness(i) <= bounds.min * kWastedThinness;
    }
    if (parked) wasted.emplace_back(i < n ? fit.model.Thickness(i) : HUGE_VAL, i);
  }
  std::stable_sort(wasted.begin(), wasted.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int> layers;
  for (std::size_t k = 0; k < wasted.size() && k < static_cast<std::size_t>(kRelocatedLayers); ++k)
    layers.push_back(wasted[k].second);
  return layers;
}

std::vector<TLayerModel> RelocationStarts(const FitRequest& request, const TLayerModel& model,
                                          const std::vector<int>& layers) {
  const int n = model.LayerCount();
  std::vector<TLayerModel> starts;
  if (n < 2) return starts;
  for (const int removed : layers) {
    TLayerModel fewer(n - 1);
    int j = 1;
    for (int i = 1; i <= n; ++i) {
      if (i == removed) continue;
      fewer.SetResistivity(j, model.Resistivity(i));
      if (j < n - 1) {
        double h = model.Thickness(i);
        // The removed layer's thickness goes to the layer above it, or to the
        // one below where it was the top one: the boundaries below stay put.
        if (removed < n && (i + 1 == removed || (removed == 1 && i == 2))) h += model.Thickness(removed);
        fewer.SetThickness(j, h);
      }
      ++j;
    }
    fewer.SetThickness(n - 1, kHalfSpaceThickness);
    for (TLayerModel& start : SplitStarts(request, fewer)) starts.push_back(std::move(start));
    for (TLayerModel& start : ThinSplitStarts(request, fewer)) starts.push_back(std::move(start));
  }
  return starts;
}

}  // namespace kestrava
