#pragma once
// Fitting a layered model to a sounding: Levenberg-Marquardt on the log
// residuals with the exact Jacobian, over the same ApparentResistivity that
// Calculate draws with, and the report of where it ended.
//
// Every function is deterministic: the same input gives bit-identical output.
// A floating-point fault in a trial step (extreme parameters) rejects that
// step like one that raises the misfit; it never ends the fit.
#include <optional>

#include "inversion/fit_report.h"
#include "inversion/fit_request.h"
#include "inversion/fit_result.h"
#include "inversion/job_control.h"

namespace kestrava {

// Fits from request.start. Throws FitRefused (checked before any work, so
// nothing is computed) when the fit cannot start. A free start value outside
// its DEFAULT bounds is clamped into them rather than refused (only bounds the
// user gave refuse a start). A start model that cannot be computed at all
// (data and start so extreme that the transform faults) is refused too, with
// StartNotComputable; AutoFit passes over such starts and refuses only when
// none of them can be computed.
FitResult FitModel(const FitRequest& request);

// A robust fit (request.robust) reweights its points in at most this many
// rounds of Huber's weights and as many of Tukey's, each a fit of its own. Its
// iterations are those of the fit it began from and of every round, so at
// most (1 + 2 * kRobustRounds) times the limit of one fit.
inline constexpr int kRobustRounds = 12;

// Fits the layer count of request.start from automatic starts and returns
// the best: a global search that grows the model from two layers, each count
// started from the smooth models of the data, the best fit of one layer
// fewer split, and quasi-random models (layer_growth.h). The counts below
// the request's are fitted free; free start values of request.start are not
// read (they may be 0), fixed ones are kept. The result says how many starts
// reached it. Throws FitRefused, or FitCancelled when control.stop is
// requested; progress goes through every phase.
FitResult AutoFit(const FitRequest& request, const JobControl& control = {});

// A building block of the jobs that run many fits: the fit from start
// (request has passed CheckFitRequest, start has its layer count), or
// nothing when start itself cannot be computed at the data's spacings (trial
// steps that fault are only rejected).
std::optional<FitResult> FitFrom(const FitRequest& request, const TLayerModel& start);

}  // namespace kestrava
