#pragma once
// A whole sounding curve by the accurate engine from one set of kernel
// samples.
//
// Every ideal point of a sounding applies the same 201-point filter
// (model/hankel_j1_filter.h) to the resistivity transform at its own
// abscissae lambda = b_i / AB/2. The bases are spaced evenly in ln lambda, so
// the abscissae of all the points lie on one grid of that spacing, shifted
// for each point by a fraction of a step. The transform is sampled once on
// that grid and each point takes its samples from it: a point on the grid
// uses them as they are (a lagged convolution), a point off it through a
// centred Lagrange interpolation in ln lambda of kLagrangeNodes nodes. The
// interpolation is linear in the samples, so it is folded into each point's
// filter weights once, when the curve is set up: a point then costs one dot
// product with the samples (per parameter, for its gradient), and the
// transform's exponentials and divisions, most of a point's cost, are paid
// once per sounding rather than once per point.
//
// Against the point-by-point engine (AccurateApparentResistivity) the curve
// agrees within 3e-10 relative in a value and 1.2e-8 of the largest
// derivative in a log-gradient, over two-layer resistivity ratios 1e-6 ...
// 1e6 and AB/2 from 0.01 to 1000 top thicknesses
// (tests/model/accurate_sounding_curve_test.cpp); a point where the
// interpolation's error could show (far below the largest resistivity, over
// a strongly conductive base) is computed one by one.
//
// Points of the other arrays take the same samples. A finite MN/2, Wenner
// or four-electrode point in the potential form is a combination of
// pole-pole values P(r), each the J0 weights of the same filter
// (model/hankel_j0_filter.h) folded with the interpolation as above, applied
// to the samples' R = T - rho1 - (rho_n - rho1) exp(-2 h1 lambda), with the
// first image added analytically; a point with a short MN/2 is a mean of two
// ideal values. The electrodes decide which, as for the point-by-point
// engine (model/accurate_point_form.h). Against that engine these agree
// within 2e-8 relative in a value and 4e-8 of the largest derivative in a
// log-gradient over the same two-layer earths and the arrays of
// tests/model/accurate_sounding_curve_test.cpp: a point whose potentials'
// combination would magnify the interpolation's error beyond that (a
// dipole-dipole point at large n over a strong contrast) is computed alone,
// and so is one the potential form cannot reach.
//
// Points the engine takes as integrals of the ideal curve (a dipole-dipole
// point whose potentials would cancel), geometries it refuses and points whose
// abscissae are not all finite (AB/2 not positive, subnormal or not a number)
// are computed point by point by AccurateApparentResistivity(model, spacing),
// bit for bit, and fail as it does. Calculate and CalculateWithLogGradient
// give the same values, bit for bit.
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "model/electrode_spacing.h"
#include "model/layer_model.h"

namespace kestrava {

class AccurateSoundingCurve {
 public:
  // The interpolation's nodes. Its error falls slowly with more: at a
  // conductive base 1e-6 times the top, 16 nodes leave 6e-5 of the value,
  // 32 nodes 6e-7, 48 nodes 3e-8 (where the points computed alone take over).
  static constexpr int kLagrangeNodes = 48;

  AccurateSoundingCurve();
  explicit AccurateSoundingCurve(std::span<const ElectrodeSpacing> spacings);
  explicit AccurateSoundingCurve(std::span<const double> ab2);

  std::size_t Size() const noexcept;

  // The apparent resistivity of every point, in order (values.size() ==
  // Size()). Throws as AccurateApparentResistivity: FloatingPointError for a
  // floating-point fault, std::invalid_argument for a model of more than
  // kMostAccurateGradientLayers layers or a spacing it refuses.
  void Calculate(const TLayerModel& model, std::span<double> values) const;

  // The same values with d ln rho_a / d ln p of every point in fit order
  // (2n - 1 values a point, point after point: logGradients.size() ==
  // Size() * (2n - 1)).
  void CalculateWithLogGradient(const TLayerModel& model, std::span<double> values,
                                std::span<double> logGradients) const;

 private:
  // What the spacings alone decide: which points share the grid, the grid,
  // and each shared point's folded weights. Shared between curves of the
  // same spacings (the fits of one sounding), and never changed once made.
  struct Plan;

  static void MakePlan(Plan& plan);
  void Evaluate(const TLayerModel& model, std::span<double> values, std::span<double> logGradients) const;

  std::shared_ptr<const Plan> plan_;
};

}  // namespace kestrava
