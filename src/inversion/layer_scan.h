#pragma once
// How many layers the data support: automatic fits for 2 ... kMaxLayers
// layers, each with fewer parameters than there are points, compared by what
// the data can tell apart.
//
// Where every point carries an error (data_error.h) the suggestion is the
// fewest layers whose chi^2 <= 1: the first model that explains the data to
// their error. Otherwise, or where none does, it is the layer count of lowest
// Bayesian information criterion
//   BIC = m ln(max(S / m, F)) + k ln m,
// m points, k = 2n - 1 parameters, S the fit's misfit (fit_result.h) and F
// the mean squared rounding error of the written data (rounding_floor.h, in
// the same weights): a misfit below what the written digits can carry is no
// better fit, so more layers that only fit the rounding are not rewarded.
#include <optional>
#include <vector>

#include "inversion/fit.h"
#include "inversion/layer_growth.h"

namespace kestrava {

// The fewest layers the scan tries.
inline constexpr int kFewestScanLayers = kFirstGrownLayers;

struct LayerCountFit {
  int layerCount = 0;
  double rmsPercent = 0;
  double bic = 0;
  FitResult fit;  // its chiSquared where the data carry errors
};

enum class LayerCountCriterion { ChiSquared, Bic };

struct LayerScan {
  // One entry per layer count from kFewestScanLayers to kMaxLayers that has
  // fewer parameters than there are points, in increasing order.
  std::vector<LayerCountFit> fits;
  int suggestedLayerCount = 0;
  // What chose it: chi^2 where the data carry errors and a count reached
  // chi^2 <= 1, BIC otherwise.
  LayerCountCriterion criterion = LayerCountCriterion::Bic;
  // F of the criterion: the mean squared rounding error (in the fits' weights).
  double roundingFloor = 0;
};

// A user's bounds on one parameter; in a scan they hold for every layer
// count that has the parameter (rho3 for 3 to 7 layers, say).
struct ScanBound {
  ParameterId parameter;
  std::optional<double> min;
  std::optional<double> max;
};

// The layer counts are fitted as AutoFit grows them (layer_growth.h).
// Throws FitRefused when not even two layers can be fitted, or when a bound
// is refused (FitRefusal::BadBounds), FitCancelled on stop.
LayerScan ScanLayerCounts(const TSoundingData& data, const LevenbergMarquardt::Options& options = {},
                          const JobControl& control = {}, const std::vector<ScanBound>& bounds = {});

}  // namespace kestrava
