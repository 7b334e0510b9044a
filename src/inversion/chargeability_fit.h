#pragma once
// Time-domain IP: the apparent chargeability of a layered model, and each
// layer's intrinsic chargeability fitted to a sounding's measured one for a
// resistivity model already fitted.
//
// Seigel's relation: a layer of resistivity rho and chargeability m acts,
// while charged, as one of resistivity rho / (1 - m), so a point measures
//   ma = [rho_a(rho / (1 - m)) - rho_a(rho)] / rho_a(rho / (1 - m)),
// both values from the forward engine the resistivity fit used (the
// accurate engine's whole curve, point by point for the other arrays). Its
// exact derivative needs only the charged model's log-gradient:
//   d ma / d m_j = (1 - ma) * (d ln rho_a / d ln rho_j at the charged
//                  model) / (1 - m_j),
// which at m = 0 is the linearised form with the resistivity Jacobian.
// Chargeabilities are in mV/V here (m = 1000 * the fraction).
//
// The fit follows the resistivity fit (the model is held), minimising
// sum w ((calc - meas) / error)^2 over the points of the data view (its
// points in use and its robust weights) within [0, kFittedChargeabilityMax].
#include <span>
#include <vector>

#include "data/sounding_data.h"
#include "inversion/chargeability_result.h"
#include "inversion/data_view.h"
#include "inversion/fit_request.h"
#include "model/forward_engine.h"
#include "model/layer_model.h"

namespace kestrava {

// The apparent chargeability (mV/V) of model with layer chargeabilities
// chargeability (mV/V, index layer - 1, within [0, kFittedChargeabilityMax])
// at every point of data (index point - 1). Throws std::invalid_argument
// for a chargeability count that is not the model's layer count or a value
// outside the bounds, FloatingPointError where the engine faults.
std::vector<double> ApparentChargeability(const TLayerModel& model, std::span<const double> chargeability,
                                          const TSoundingData& data, ForwardEngine engine);

struct ChargeabilityOptions {
  // Every point's error, mV/V (above 0).
  double errorMillivoltsPerVolt = kDefaultChargeabilityError;
  // The equivalence ranges keep the RMS within this multiple of the best's
  // (at least 1; a best RMS below 0.01 mV/V counts as 0.01).
  double tolerance = 1.05;
};

// Each layer's chargeability of model (the resistivity fit's, its engine
// `engine`) fitted to the chargeabilities of view.points, weighted by
// view.weights; the calculated curve covers every point of view.all.
// Throws std::invalid_argument when the data carry no chargeability, a
// measured one is not finite, no point is in use, or the options are out
// of range.
ChargeabilityFit FitChargeability(const DataView& view, const TLayerModel& model, ForwardEngine engine,
                                  const ChargeabilityOptions& options = {});

// Where the data of request carry chargeability, fits it for result (the
// fit of request) on the points and weights that fit ended with, and keeps
// it in result.chargeability; otherwise leaves result as it is. What the
// command line's fit --ip and the window's fits share.
void AddChargeabilityFit(const FitRequest& request, FitResult& result, const ChargeabilityOptions& options = {});

}  // namespace kestrava
