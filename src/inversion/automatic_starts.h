#pragma once
// The start models of the automatic fits, built from the data rather than a
// fixed pattern: cut from the smooth models, split from the best fit of one
// layer fewer, and spread quasi-randomly over the bounds. Each has
// request.start's layer count; fixed parameters keep their start values.
// Values may lie outside the fit's bounds: the fit clamps them into them.
// request has passed CheckFitRequest.
#include <vector>

#include "inversion/fit_request.h"
#include "inversion/fit_result.h"
#include "inversion/smooth_model.h"

namespace kestrava {

// One start per step of the ladder: its log resistivities cut into the layer
// count's pieces by the optimal piecewise-constant fit, each piece a layer at
// its mean resistivity, the last piece reaching into the half-space.
std::vector<TLayerModel> SmoothModelStarts(const FitRequest& request, const SmoothLadder& ladder);

// From a model of one layer fewer, 2 * fewer.LayerCount() starts: each of
// its layers split at its middle (in log depth; the half-space at twice its
// top depth), the lower part kSplitContrast times more and times less
// resistive than the layer, each layer in turn from the top.
inline constexpr double kSplitContrast = 3;
std::vector<TLayerModel> SplitStarts(const FitRequest& request, const TLayerModel& fewer);

// The same for each layer above the half-space with the lower part thinner:
// it ends halfway (in log depth) between the split and the layer's bottom,
// the layer below reaching up to it. A thin layer near a boundary is often
// reached only from such a start: from a thick one the fit turns the new
// layer into the opposite contrast. 2 * (fewer.LayerCount() - 1) starts.
std::vector<TLayerModel> ThinSplitStarts(const FitRequest& request, const TLayerModel& fewer);

// count starts from a Halton sequence (the first primes as bases, so every
// run gives the same) over log resistivity within the measured range widened
// by kQuasiRandomResistivityMargin each way, and log depths of the boundaries
// within [min AB/2 / 10, max AB/2 / 2], sorted.
inline constexpr double kQuasiRandomResistivityMargin = 10;
std::vector<TLayerModel> QuasiRandomStarts(const FitRequest& request, int count);

// A fit stuck in a local optimum mostly parks the layers it could not place
// where they do nothing: thinner than the spacings see, or at a resistivity
// bound. Those layers of fit (1-based, at most kRelocatedLayers, the
// thinnest first): a thickness or resistivity on its bound, or a thickness
// within kWastedThinness of its lower bound.
inline constexpr int kRelocatedLayers = 2;
inline constexpr double kWastedThinness = 3;
std::vector<int> WastedLayers(const FitRequest& request, const FitResult& fit);

// For each of the given layers of model (request.start's layer count): the
// model without it (its thickness given to its neighbour, the half-space's
// place taken by the layer above) split as SplitStarts and ThinSplitStarts do, so
// the layer is tried again in every other place: 4 * (n - 1) - 2 starts per
// layer.
std::vector<TLayerModel> RelocationStarts(const FitRequest& request, const TLayerModel& model,
                                          const std::vector<int>& layers);

}  // namespace kestrava
