#pragma once
// Schlumberger apparent resistivity over a layered earth, by linear filtering
// of the resistivity transform.
//
// Both functions are pure: they read only their arguments and the filter
// table, allocate nothing and keep nothing. They do not validate the model.
// Over a physical model (every resistivity > 0, every thickness >= 0, AB/2 > 0)
// every quantity stays finite. Outside it the arithmetic can divide by zero
// (AB/2 = 0), overflow (a negative thickness or AB/2) or become invalid (two
// zero resistivities); the function then throws FloatingPointError and never
// returns an infinite or NaN value. An exponential that underflows to zero is
// an ordinary result: a thick layer hides what lies below it.
#include "model/forward_engine.h"
#include "model/layer_model.h"

namespace kestrava {

// Apparent resistivity in ohm.m at half-spacing ab2 (metres). Samples the
// transform at FilterStartFactor / ab2 and then at each lambda divided once
// more by FilterStepRatio (successive divisions, not powers), and returns the
// filter-weighted sum of the 70 samples.
double ApparentResistivity(const TLayerModel& model, double ab2);

// Resistivity transform in ohm.m at lambda (1/m), by the upward recurrence
// from the half-space in exponential form:
//   a = (rho_i - T) / (T + rho_i);  u = a * exp((-2 * h_i) * lambda);
//   T = (1 - u) * rho_i / (1 + u).
// A one-layer model gives its resistivity at every lambda.
double ResistivityTransform(const TLayerModel& model, double lambda);

// The ideal value from the chosen engine: the function above for Filter70,
// AccurateApparentResistivity (model/accurate_apparent_resistivity.h) for
// Accurate.
double ApparentResistivity(const TLayerModel& model, double ab2, ForwardEngine engine);

}  // namespace kestrava
