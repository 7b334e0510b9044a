#pragma once
// The checks a fit request passes before any work, and the bounds each free
// parameter is then fitted within.
#include "inversion/fit_request.h"

namespace kestrava {

// Whether the free start values of the request are part of it: AutoFit makes
// its own, so those may hold anything.
enum class FreeStartValues { Checked, NotRead };

// Throws FitRefused with the first refusal in FitRefusal's order.
void CheckFitRequest(const FitRequest& request, FreeStartValues freeStartValues);

// The bounds a free parameter is fitted within: the user's where given, the
// default ones (DefaultBounds) elsewhere. Where a user bound lies beyond the
// default bound of the other side, that default side gives way to it, so the
// interval is never empty.
Bounds EffectiveBounds(const FitRequest& request, ParameterId id);

// A parameter's value in a model, and setting it.
double ParameterValue(const TLayerModel& model, ParameterId id);
void SetParameterValue(TLayerModel& model, ParameterId id, double value);

}  // namespace kestrava
