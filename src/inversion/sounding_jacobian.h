#pragma once
// The apparent resistivity of a layered model together with its exact
// derivatives, for the fit's Jacobian.
#include <span>

#include "model/layer_model.h"

namespace kestrava {

// The most layers the fit handles; bounds the work arrays of the derivative.
inline constexpr int kMaxFitLayers = 7;

// Returns ApparentResistivity(model, ab2) bit for bit (the same operations on
// the same operands in the same order) and writes d ln(rho_a) / d ln(p) for
// every parameter p of the model into logGradient, in fit order: rho1 ... rhon,
// h1 ... hn-1 (2n - 1 values). The model has 1 ... kMaxFitLayers layers.
//
// The derivatives are carried through the layer recurrence: each layer's step
// records how its transform depends on the transform below it and on its own
// resistivity and thickness, reusing the step's exponential, and one sweep
// from the surface down chains those factors. Throws FloatingPointError where
// ApparentResistivity would, and where only a derivative faults.
double ApparentResistivityAndLogGradient(const TLayerModel& model, double ab2, std::span<double> logGradient);

}  // namespace kestrava
