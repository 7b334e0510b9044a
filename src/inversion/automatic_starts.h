#pragma once
// The deterministic start models of AutoFit.
#include <vector>

#include "inversion/fit_request.h"

namespace kestrava {

// Start models of request.start's layer count, first the one AutoFit
// promises (every resistivity at the median of the measured values,
// boundaries log-uniform over min AB/2 / 3 ... max AB/2 / 3), then others
// with the boundaries spread otherwise and resistivities that follow the
// curve or alternate high and low. Fixed parameters keep their start values.
// Values may lie outside the fit's bounds: the fit clamps them into it.
// request has passed CheckFitRequest.
std::vector<TLayerModel> AutomaticStarts(const FitRequest& request);

}  // namespace kestrava
