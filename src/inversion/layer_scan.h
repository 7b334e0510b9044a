#pragma once
// How many layers the data support: automatic fits for 2 ... kMaxLayers
// layers, compared by the Bayesian information criterion.
#include <optional>
#include <vector>

#include "inversion/fit.h"

namespace kestrava {

// The fewest layers the scan tries: one layer has no boundary to find.
inline constexpr int kFewestScanLayers = 2;

struct LayerCountFit {
  int layerCount = 0;
  double rmsPercent = 0;
  // m ln(logMisfit / m) + k ln m, with m points and k = 2n - 1 parameters.
  double bic = 0;
  FitResult fit;
};

struct LayerScan {
  // One entry per layer count from kFewestScanLayers to kMaxLayers that has
  // no more parameters than there are points, in increasing order.
  std::vector<LayerCountFit> fits;
  int suggestedLayerCount = 0;  // the count of lowest BIC
};

// A user's bounds on one parameter; in a scan they hold for every layer
// count that has the parameter (rho3 for 3 to 7 layers, say).
struct ScanBound {
  ParameterId parameter;
  std::optional<double> min;
  std::optional<double> max;
};

// Throws FitRefused when not even two layers can be fitted, or when a bound
// is refused (FitRefusal::BadBounds), FitCancelled on stop.
LayerScan ScanLayerCounts(const TSoundingData& data, const LevenbergMarquardt::Options& options = {},
                          const JobControl& control = {}, const std::vector<ScanBound>& bounds = {});

}  // namespace kestrava
