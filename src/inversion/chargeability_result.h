#pragma once
// What a chargeability fit reports: each layer's intrinsic chargeability
// (time-domain IP, mV/V) with how well the data determine it, the fitted
// apparent chargeability curve and its misfit. Kept apart from the
// resistivity's result so that a sounding without chargeability carries
// none of it.
#include <optional>
#include <vector>

#include "inversion/levenberg_marquardt.h"

namespace kestrava {

// The bounds every layer's chargeability is fitted within (mV/V). At 1000
// the charged resistivity rho / (1 - m) is infinite, so the fit's upper end
// stops a millionth short of it (kFittedChargeabilityMax): a charged layer
// a million times its resistivity, as far as the arithmetic need go.
inline constexpr double kChargeabilityMin = 0;
inline constexpr double kChargeabilityMax = 1000;
inline constexpr double kFittedChargeabilityMax = 999.999;

// The apparent chargeability's error when the user gives none (mV/V,
// absolute): the reading's repeatability of a common receiver.
inline constexpr double kDefaultChargeabilityError = 1;

struct FittedChargeability {
  double value = 0;  // mV/V
  // exp(standard deviation of ln m), as the resistivity's factors: m is
  // known within [m / f, m * f]; nothing where the data do not determine it
  // (a layer at or near 0 among them).
  std::optional<double> factor;
  // Within 0.01 mV/V of 0 or of kFittedChargeabilityMax.
  bool atBound = false;
  // The equivalence range: the least and greatest m whose refit (the other
  // layers' m free) keeps the chargeability RMS within the tolerance of the
  // best. An end is open where it reaches the bound.
  double low = 0;
  double high = 0;
  bool lowOpen = false;
  bool highOpen = false;
};

struct ChargeabilityFit {
  std::vector<FittedChargeability> layers;  // layers[i] is layer i + 1
  // The model's apparent chargeability (mV/V) at point k + 1 at index k:
  // every point of the data, left-out ones included.
  std::vector<double> calculated;
  // sqrt(mean((calc - meas)^2)) over the points fitted (mV/V), weighted by
  // the robust weights where the resistivity fit was robust.
  double rmsMillivoltsPerVolt = 0;
  // mean(((calc - meas) / error)^2) over the points fitted.
  double chiSquared = 0;
  // The error the fit weighted every point by (mV/V) and the RMS tolerance
  // (a multiple of the best RMS) the ranges were found with.
  double errorMillivoltsPerVolt = kDefaultChargeabilityError;
  double rangeTolerance = 0;
  int iterations = 0;
  StopReason stopReason = StopReason::NoFreeParameters;
};

}  // namespace kestrava
