#pragma once
// What a fit reports: the fitted model, how well it fits, how well the data
// determine each parameter, and why the iteration stopped.
#include <optional>
#include <string>
#include <vector>

#include "data/sounding_data.h"

#include "inversion/chargeability_result.h"
#include "inversion/levenberg_marquardt.h"
#include "model/forward_engine.h"
#include "model/layer_model.h"

namespace kestrava {

// Linearised uncertainty of a positive quantity q as a multiplicative factor
// f = exp(standard deviation of ln q): q is known within [q / f, q * f].
// 1 for a fixed parameter; nothing where the data do not determine the
// quantity (a factor beyond kUnresolvedFactor says nothing either). From
// sigma^2 (J^T J)^-1 at the end with sigma^2 = logMisfit / (points - free
// parameters); with no points to spare the noise is unknown and every free
// quantity counts as unresolved.
inline constexpr double kUnresolvedFactor = 1e6;

// Two fits whose RMS differ by no more than this share of the lower (or both
// below kNegligibleRmsPercent) reached the same optimum.
inline constexpr double kSameOptimumShare = 1e-3;
inline constexpr double kNegligibleRmsPercent = 1e-3;

// A fit far worse than the data's error or their rounding explains does not
// explain the data, however many starts reached it: the model lacks a layer,
// or a point or a segment is off. With data errors: chi^2 above
// kUnexplainedChiSquared. Without: an RMS of the log residuals above both
// kUnexplainedRoundingShare times what the rounding of the values leaves and
// kUnexplainedLogRms (field soundings carry a few percent of noise, which no
// model should be blamed for).
inline constexpr double kUnexplainedChiSquared = 4;
inline constexpr double kUnexplainedRoundingShare = 10;
inline constexpr double kUnexplainedLogRms = 0.05;
inline constexpr const char* kUnexplainedFitText =
    "the fit does not explain the data: more layers, a bad point or a shifted segment?";

struct FittedLayer {
  double resistivity = 0;
  std::optional<double> resistivityFactor;
  bool resistivityFixed = false;
  // Ended on a bound, the user's or the default one: within 0.1 % of it (see
  // LayeredEarthFunction::AtBound).
  bool resistivityAtBound = false;

  // Nothing for the half-space (its thickness factor is nothing too).
  std::optional<double> thickness;
  std::optional<double> thicknessFactor;
  bool thicknessFixed = false;
  bool thicknessAtBound = false;

  double depth = 0;  // depth (m) to the top of the layer
  // The factor of the depth, from the covariance of the thicknesses above:
  // ln depth moves by sum (h_i / depth) d ln h_i. 1 at the surface.
  std::optional<double> depthFactor = 1.0;

  // Dar Zarrouk parameters of a layer above the half-space: longitudinal
  // conductance S = h / rho (siemens) and transverse resistance T = h * rho
  // (ohm.m^2), with their factors from the same covariance.
  std::optional<double> conductance;
  std::optional<double> conductanceFactor;
  std::optional<double> transverseResistance;
  std::optional<double> transverseResistanceFactor;
};

// A normalised log residual beyond this marks a point as an outlier.
inline constexpr double kOutlierResidual = 3;
// Without data errors the residuals' own scale, 1.4826 MAD (the standard
// deviation for normal noise, untouched by a few wild points), stands in for
// sigma; never below this, so a model that fits to the last digit does not
// turn rounding into outliers.
inline constexpr double kSmallestResidualScale = 0.005;

// The factor fitted to one MN/2 segment: measured values of the segment
// divided by it join the others. The segment of the smallest MN/2 is held
// at 1 (uncertainty 1).
struct SegmentFactor {
  double mn2 = 0;
  double factor = 1;
  std::optional<double> uncertainty = 1.0;  // multiplicative, as the layers'
};

struct FitResult {
  TLayerModel model{1};             // the half-space's thickness is kHalfSpaceThickness
  std::vector<FittedLayer> layers;  // layers[i] is layer i + 1
  std::vector<double> calculated;   // apparent resistivity of the model at point k + 1 at index k
  // 100 * sqrt(mean(((calc - meas) / meas)^2)) over the used points: the
  // relative misfit in percent (meas divided by its segment's factor where
  // segments are shifted).
  double rmsPercent = 0;
  // Sum of squared log residuals ((ln calc - ln meas) / sigma)^2, sigma = 1
  // unless the data carry errors (data_error.h): what the fit minimises.
  double logMisfit = 0;
  // mean(((ln calc - ln meas) / sigma)^2) over the used points where the
  // data carry errors. After a robust fit the mean of Tukey's loss instead,
  // the misfit its rounds minimise: r^2 for a small residual, at most
  // 4.685^2 / 3 for a point set aside (see fit.cpp), so a few wild points
  // add a bounded share rather than their residuals.
  std::optional<double> chiSquared;
  int iterations = 0;
  StopReason stopReason = StopReason::NoFreeParameters;
  int freeParameters = 0;
  // How many of the distinct automatic starts ended at this result (RMS
  // within kSameOptimumShare of it, or on their way to a run that did; see
  // global_search.h): one alone means the search found the model once, and
  // a second look (other bounds, a layer more or fewer) is worth taking.
  // Both 0 for a fit from one given start.
  int startsReachingBest = 0;
  int startsTried = 0;
  // Evaluations of a model and its Jacobian that went into the result, over
  // every start, the fewer layers grown through and the smooth models the
  // starts were cut from (each of those counted once, though it costs about
  // as much as five of a five-layer model): the work it took.
  int evaluations = 0;
  // The forward model the calculated values and the misfit come from.
  ForwardEngine forward = kDefaultForwardEngine;
  // The misfit is far above what the data's error or rounding explains
  // (UnexplainedMisfit on the misfit the result reports: after a robust fit
  // the robust one).
  bool unexplained = false;

  // The used points (1-based, increasing) whose normalised log residual
  // exceeds kOutlierResidual at the end of the fit.
  std::vector<int> outliers;
  // After a robust fit, the final weight of each point (index point - 1,
  // 0 for a point left out); empty otherwise.
  std::vector<double> weights;
  // With shifted segments (and more than one), one per segment by
  // increasing MN/2, the first held at 1; empty otherwise.
  std::vector<SegmentFactor> segmentFactors;
  // Where the data carry chargeability and it was fitted: each layer's
  // chargeability for this model (chargeability_fit.h).
  std::optional<ChargeabilityFit> chargeability;
};

// The factor of the segment a point with this MN/2 belongs to: 1 where no
// segments were shifted.
double SegmentFactorOf(const FitResult& result, double mn2);

// What a table says of a point beyond its numbers: "left out" of the fits,
// an "outlier" of the fit (where there is one), or nothing.
std::string PointNote(const FitResult* result, const TSoundingData& data, int point);

}  // namespace kestrava
