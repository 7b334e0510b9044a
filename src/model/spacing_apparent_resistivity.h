#pragma once
// The apparent resistivity a point measures with its own electrode spacing:
// finite MN/2, Wenner, or the ideal Schlumberger array. See
// model/electrode_spacing.h for the physics and the quadrature.
#include <span>

#include "model/electrode_spacing.h"
#include "model/forward_engine.h"
#include "model/layer_model.h"

namespace kestrava {

// The apparent resistivity in ohm.m measured at spacing: the sum over
// SpacingQuadrature(spacing)'s nodes, in order, of weight * ApparentResistivity
// (model, node spacing). An ideal point returns ApparentResistivity(model,
// spacing.ab2) itself, bit for bit, and fails as that does (FloatingPointError
// for AB/2 <= 0). Otherwise throws std::invalid_argument unless
// 0 < MN/2 < AB/2, and FloatingPointError for a floating-point fault, never
// returning an infinite or NaN value.
double ApparentResistivity(const TLayerModel& model, ElectrodeSpacing spacing);

// The same point for the chosen engine: Filter70 is the function above, bit
// for bit; Accurate is AccurateApparentResistivity(model, spacing), which
// takes a finite MN/2 from the potentials at the electrodes.
double ApparentResistivity(const TLayerModel& model, ElectrodeSpacing spacing, ForwardEngine engine);

// Turns the ideal values and log-gradients at a quadrature's nodes into the
// point's apparent resistivity and its log-gradient. With c_i = w_i rhoS_i,
//   rho_a = sum_i c_i,   d ln rho_a / d ln p = sum_i c_i g_i / sum_i c_i,
// g_i = d ln rhoS / d ln p at node i. Typical use, for each point:
//
//   const SpacingQuadrature rule(spacing);
//   SpacingLogGradientSum sum(logGradient);
//   for (int i = 0; i < rule.NodeCount(); ++i) {
//     const QuadratureNode node = rule.Node(i);
//     sum.Add(node.weight, ApparentResistivityAndLogGradient(model, node.spacing, nodeGradient), nodeGradient);
//   }
//   const double rhoA = sum.Finish();
//
// Added in node order, rho_a is ApparentResistivity(model, spacing) bit for
// bit. For an ideal point (one node of weight 1) the gradient may differ from
// the node's in the last bit; callers wanting it exactly pass the node's own.
class SpacingLogGradientSum {
 public:
  // logGradient receives the result; it is set to 0 here and must not be
  // touched until Finish.
  explicit SpacingLogGradientSum(std::span<double> logGradient) noexcept;

  // One node: its weight, the ideal apparent resistivity there and its
  // log-gradient, logGradient.size() values. Throws FloatingPointError if the
  // sums overflow.
  void Add(double weight, double ideal, std::span<const double> idealLogGradient);

  // Returns rho_a and completes logGradient. Throws FloatingPointError where
  // that is not finite (a zero sum: no physical model gives one).
  double Finish();

 private:
  std::span<double> logGradient_;
  double sum_ = 0.0;
};

}  // namespace kestrava
