#pragma once
// The accurate forward model: the ideal Schlumberger apparent resistivity by
// a 201-point Hankel filter (model/hankel_j1_filter.h) applied to the
// resistivity transform less the top layer's resistivity.
//
//   rho_a(s) = s^2 * integral of T(lambda) lambda J1(lambda s) d lambda
//            = rho1 + sum_i c_i (T(b_i / s) - rho1),   c_i = b_i j1_i,
//
// because s^2 * integral of lambda J1(lambda s) d lambda is exactly 1. Taking
// rho1 out leaves a kernel that vanishes at large lambda, where a filter is
// weakest (the weights sum to 1 - 3.7e-7 on a constant), while the constant
// rho_n the kernel tends to at small lambda is met by weights that are exact
// there. Measured against the exact image series of two-layer earths
// (tools/numerics/forward_model_error.cpp), the worst relative error is about
// 1e-8 for resistivity ratios 1e-6 ... 1e6 and AB/2 from 0.01 to 1000 times
// the top thickness.
//
// The transform is the same stable recurrence in exponential form as the
// 70-coefficient filter's (u = a exp(-2 h lambda), |u| < 1 for any contrast).
// A floating-point fault throws FloatingPointError, never returning an
// infinite or NaN value; the domain is that of ApparentResistivity.
#include <span>

#include "model/electrode_spacing.h"
#include "model/layer_model.h"

namespace kestrava {

// The accurate ideal Schlumberger value at half-spacing ab2 (metres).
double AccurateApparentResistivity(const TLayerModel& model, double ab2);

// The same value, bit for bit, with d ln rho_a / d ln p for every parameter
// in fit order (rho1 ... rhon, h1 ... hn-1: 2n - 1 values) carried exactly
// through the recurrence. The model has at most kMostAccurateGradientLayers
// layers (std::invalid_argument otherwise).
inline constexpr int kMostAccurateGradientLayers = 32;
double AccurateApparentResistivityAndLogGradient(const TLayerModel& model, double ab2,
                                                 std::span<double> logGradient);

// The value a point with its own electrode spacing measures (finite MN/2,
// Wenner), from the potential form: the pole-pole apparent resistivity
//   P(r) = 2 pi r V(r) / I = r * integral of T(lambda) J0(lambda r) d lambda
// at the two distances between current and potential electrodes, L - l and
// L + l (L = AB/2, l = MN/2), by the J0 weights of the same 201-point filter
// (model/hankel_j0_filter.h), with rho1 and the first image of the half-space
// taken out analytically. Two potentials cost about two ideal points whatever
// MN/2 is. Below MN/2 = 3e-3 AB/2 (where the difference of the potentials
// would lose digits) and where a resistive base lies beyond the filter's
// reach (short spacings under a conductive cover), the point is the mean of
// the ideal curve over the dipole instead. An ideal point (see SpacingQuadrature) is
// AccurateApparentResistivity(model, spacing.ab2) bit for bit. Measured
// against the exact image series of two-layer earths
// (tools/numerics/finite_spacing_accuracy.cpp): within 5e-8 for resistivity
// ratios 1e-6 ... 1e6, AB/2 from 0.01 to 1000 top thicknesses and MN/2 from
// AB/2 / 1000 to 0.9 AB/2. Throws std::invalid_argument unless
// 0 < MN/2 < AB/2, FloatingPointError for a floating-point fault.
double AccurateApparentResistivity(const TLayerModel& model, ElectrodeSpacing spacing);

// The same value, bit for bit, with its exact d ln rho_a / d ln p in fit
// order, as for the ideal point.
double AccurateApparentResistivityAndLogGradient(const TLayerModel& model, ElectrodeSpacing spacing,
                                                 std::span<double> logGradient);

// P(r) itself, the pole-pole apparent resistivity at distance r (metres).
double AccuratePolePoleApparentResistivity(const TLayerModel& model, double r);

// value held within the model's resistivity range, a last guard on a
// computed apparent resistivity: it is a weighted mean of the layers' and
// cannot leave their range, so the filter's error (1e-8 relative) can at most
// graze a bound by rounding, and the value is then the bound itself. A model
// without positive resistivities leaves value as it is.
double ClampToModel(const TLayerModel& model, double value);

}  // namespace kestrava
