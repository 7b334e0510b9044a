#pragma once
// The start models of the automatic fits, built from the data rather than a
// fixed pattern: cut from the smooth models, split from the best fit of one
// layer fewer, and spread quasi-randomly over the bounds. Each has
// request.start's layer count; fixed parameters keep their start values.
// Values may lie outside the fit's bounds: the fit clamps them into them.
// request has passed CheckFitRequest.
#include <vector>

#include "inversion/fit_request.h"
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

// count starts from a Halton sequence (the first primes as bases, so every
// run gives the same) over log resistivity within the measured range widened
// by kQuasiRandomResistivityMargin each way, and log depths of the boundaries
// within [min AB/2 / 10, max AB/2 / 2], sorted.
inline constexpr double kQuasiRandomResistivityMargin = 10;
std::vector<TLayerModel> QuasiRandomStarts(const FitRequest& request, int count);

}  // namespace kestrava
