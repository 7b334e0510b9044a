#pragma once
// The laterally constrained inversion of a line: every sounding fitted with
// the same number of layers at once, its data misfit beside constraints that
// tie each model to its neighbours', so that what one sounding leaves open
// (equivalent thin layers, a boundary the curve barely shows) is settled by
// the soundings around it.
//
// The system is the stack of every sounding's weighted log residuals (each
// with its exact Jacobian, as the single-sounding fit computes it) and one
// row per neighbour pair and per layer parameter:
//   (ln rho_k(i) - ln rho_k(i+1)) / sigma_c   for every layer k,
//   (ln d_k(i)  - ln d_k(i+1))  / sigma_c    for the depth d_k of every interface k,
// with sigma_c = ln(1 + variation) * gap / distance: "20 % per 100 m" lets two
// soundings 100 m apart differ by a factor 1.2 at one standard deviation,
// and 200 m apart by 1.2 squared, so wider gaps constrain less. A gap below
// a hundredth of the distance counts as that hundredth: two soundings at one
// place are tied strongly but not infinitely. Depths rather than thicknesses
// are tied because a dipping boundary is what a section shows; a layer that
// thins under one sounding then does not drag every boundary below with it.
//
// The data are weighted by their errors: those the data carry (or the
// command line gives), and otherwise each sounding's own noise as its
// independent fit shows it, sqrt(misfit / (points - parameters)), no lower
// than kLeastEstimatedErrorPercent. Without errors the constraints would be
// weighed against numbers with no scale.
//
// The single sounding's Levenberg-Marquardt loop on the stacked system, with
// the sparse step solver (inversion/sparse_step_solver.h): the soundings
// couple only with their neighbours, so the work grows with the line's
// length, not its square. It starts from the independent fits.
#include <optional>
#include <vector>

#include "data/sounding_data.h"
#include "inversion/fit_result.h"
#include "inversion/job_control.h"
#include "profile/sounding_line.h"

namespace kestrava {

struct LateralConstraint {
  double variation = 0.2;  // the relative change expected over distance (0.2 for 20 %)
  double distance = 100;   // metres
};

// The standard deviation of a log parameter's difference between two
// soundings gap metres apart.
double ConstraintSigma(const LateralConstraint& constraint, double gap);

inline constexpr double kLeastEstimatedErrorPercent = 1;
// A sounding with no more points than parameters shows no noise of its own.
inline constexpr double kUnestimatedErrorPercent = 3;

struct LateralOptions {
  // Nothing: the independent fits as they are (models and factors), with
  // their misfits against the errors the stack weights by (no iterations).
  std::optional<LateralConstraint> constraint;
  int maxIterations = 50;
  double parameterTolerance = 1e-6;
  double costTolerance = 1e-10;
};

struct LineSounding {
  TSoundingData data;
  double distance = 0;  // along the line, metres; the soundings come in this order
};

// The line's soundings as its fits take them: each station's points as its
// view has them (StationView), at its distance.
std::vector<LineSounding> LineSoundings(const SoundingLine& line);

struct LateralSoundingResult {
  // The model, its curve, RMS %, weighted misfit and chi^2 against the
  // errors used, and each parameter's factor from the sounding's block of
  // the stacked covariance (the constraints included, so a neighbour's data
  // can resolve a parameter its own do not).
  FitResult fit;
  double errorPercent = 0;      // the error used for every point (0: the data's own, per point)
  bool errorEstimated = false;  // from the independent fit's residuals
};

struct LateralResult {
  std::vector<LateralSoundingResult> soundings;
  double rmsPercent = 0;        // over every point of the line
  double chiSquared = 0;        // data misfit / points of the line
  double dataMisfit = 0;        // sum of the weighted squared data residuals
  double constraintMisfit = 0;  // sum of the squared constraint rows
  int iterations = 0;
  int evaluations = 0;  // of the whole line
  StopReason stopReason = StopReason::NoFreeParameters;
};

// The automatic fit (AutoFit) of each sounding with layers layers. Throws
// FitRefused for the first sounding that cannot be fitted (its index in
// refusedSounding where given), FitCancelled on a stop.
std::vector<FitResult> IndependentFits(const std::vector<LineSounding>& line, int layers,
                                       const JobControl& control = {}, int* refusedSounding = nullptr);

// Fits the line from the independent fits (one per sounding, every one with
// the same layer count). Deterministic. Throws std::invalid_argument for
// counts that do not match, FitRefused(StartNotComputable) when the start
// cannot be evaluated.
LateralResult FitLateral(const std::vector<LineSounding>& line, const std::vector<FitResult>& independent,
                         const LateralOptions& options);

}  // namespace kestrava
