#pragma once
// The apparent resistivity of a layered model together with its exact
// derivatives, for the fit's Jacobian.
#include <span>

#include "data/sounding_data.h"
#include "model/layer_model.h"

namespace kestrava {

// Where a point of a sounding was measured: the half-spacings of the current
// electrodes (AB/2) and of the potential electrodes (MN/2), in metres. MN/2 = 0
// is the ideal Schlumberger array (MN -> 0).
struct ElectrodeSpacing {
  double ab2 = 0;
  double mn2 = 0;
};

// The spacing of point 1 ... data.Count() of a data set.
inline ElectrodeSpacing SpacingOf(const TSoundingData& data, int point) {
  return {data.AB2(point), data.MN2(point)};
}

// Every apparent resistivity a fit computes comes from here: the one place
// that knows how the electrodes of a point are laid out. For now every point
// is taken as ideal Schlumberger (MN/2 is not read).
//
// Returns ApparentResistivity(model, spacing.ab2) bit for bit (the same operations on
// the same operands in the same order) and writes d ln(rho_a) / d ln(p) for
// every parameter p of the model into logGradient, in fit order: rho1 ... rhon,
// h1 ... hn-1 (2n - 1 values). The model has 1 ... kMaxLayers layers.
//
// The derivatives are carried through the layer recurrence: each layer's step
// records how its transform depends on the transform below it and on its own
// resistivity and thickness, reusing the step's exponential, and one sweep
// from the surface down chains those factors. Throws FloatingPointError where
// ApparentResistivity would, and where only a derivative faults.
double ApparentResistivityAndLogGradient(const TLayerModel& model, const ElectrodeSpacing& spacing,
                                         std::span<double> logGradient);

}  // namespace kestrava
