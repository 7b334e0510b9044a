#pragma once
// Equivalence: how far each free parameter can move while a refit of the
// other free parameters keeps the misfit within a tolerance of the best.
// The ranges show what the data do not determine (a thin conductive layer
// is known by its conductance S, not by rho and h apart).
#include <vector>

#include "inversion/fit.h"

namespace kestrava {

struct EquivalenceOptions {
  // A value belongs to the range while the refit's RMS % <= best RMS % * tolerance.
  double tolerance = 1.05;
  // Refits allowed per side of each parameter: the search is bounded by work
  // done, not by a clock, so its result stays deterministic.
  int maxRefitsPerSide = 24;
};

struct EquivalenceRange {
  ParameterId parameter;
  double best = 0;
  double low = 0;
  double high = 0;
  // The range reaches the parameter's bound, ends where another parameter
  // ran into its bound, or reaches the search's limit: the data allow values
  // beyond what is shown.
  bool lowOpen = false;
  bool highOpen = false;
};

// One range per varying parameter of request (fit order: rho1 ... rhon, h1 ... hn-1),
// around best, the result of FitModel(request) or AutoFit(request).
// Throws FitRefused, or FitCancelled when control.stop is requested.
std::vector<EquivalenceRange> EquivalenceRanges(const FitRequest& request, const FitResult& best,
                                                const EquivalenceOptions& options = {},
                                                const JobControl& control = {});

}  // namespace kestrava
