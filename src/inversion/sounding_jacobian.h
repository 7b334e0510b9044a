#pragma once
// The apparent resistivity of a layered model together with its exact
// derivatives, for the fit's Jacobian.
#include <span>

#include "data/sounding_data.h"
#include "model/electrode_spacing.h"
#include "model/forward_engine.h"
#include "model/layer_model.h"

namespace kestrava {

// The most layers a model may have here: the fits' models have up to
// kMaxLayers, the smooth model many thin ones.
inline constexpr int kMostGradientLayers = 32;

// The ideal Schlumberger value at half-spacing ab2 with its exact
// derivatives. Returns ApparentResistivity(model, ab2) bit for bit (the same
// operations on the same operands in the same order) and writes
// d ln(rho_a) / d ln(p) for every parameter p of the model into logGradient, in
// fit order: rho1 ... rhon, h1 ... hn-1 (2n - 1 values). The model has
// 1 ... kMostGradientLayers layers.
//
// The derivatives are carried through the layer recurrence: each layer's step
// records how its transform depends on the transform below it and on its own
// resistivity and thickness, reusing the step's exponential, and one sweep
// from the surface down chains those factors. Throws FloatingPointError where
// ApparentResistivity would, and where only a derivative faults.
double ApparentResistivityAndLogGradient(const TLayerModel& model, double ab2, std::span<double> logGradient);

// Every apparent resistivity a fit computes comes from here: the one place
// that knows how the electrodes of a point are laid out. The value is
// ApparentResistivity(model, spacing) bit for bit; a finite MN/2 (Wenner
// included) takes the mean of the ideal curve over the potential dipole with
// SpacingQuadrature, its gradient the same mean of the ideal gradients, and an
// ideal point is the function above itself. Throws std::invalid_argument for a
// geometry that is not physical (see SpacingQuadrature).
double ApparentResistivityAndLogGradient(const TLayerModel& model, ElectrodeSpacing spacing,
                                         std::span<double> logGradient);

// The same for the chosen engine: Filter70 is the function above; Accurate
// is AccurateApparentResistivityAndLogGradient(model, spacing) (a finite MN/2
// from the potentials at the electrodes), and is
// ApparentResistivity(model, spacing, ForwardEngine::Accurate) bit for bit.
double ApparentResistivityAndLogGradient(const TLayerModel& model, ElectrodeSpacing spacing,
                                         std::span<double> logGradient, ForwardEngine engine);

}  // namespace kestrava
