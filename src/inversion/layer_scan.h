#pragma once
// How many layers the data support: automatic fits for 2 ... kMaxLayers
// layers, each with fewer parameters than there are points, compared by what
// the data can tell apart.
//
// Where every point carries an error (data_error.h) the suggestion is the
// fewest layers that explain the data to their error: whose chi^2 is no more
// than noise of that error gives 19 times in 20. A fit of k parameters to m
// points leaves m chi^2 distributed as chi-squared with m - k degrees of
// freedom, so the limit is its 95 % point over m (1.16 for 26 points and
// four layers): "chi^2 <= 1" itself would reject the right count for one
// sounding in eight by chance alone. Otherwise, or where none does, the
// suggestion is the layer count of lowest Bayesian information criterion
//   BIC = m ln(max(S / m, F)) + k ln m,
// m points, k = 2n - 1 parameters, S the fit's misfit (fit_result.h) and F
// the mean squared rounding error of the written measured values
// (rounding_floor.h, in the same weights): a misfit below what the written
// digits can carry is no better fit, so more layers that only fit the
// rounding are not rewarded.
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
  // Where the data carry errors: the largest chi^2 that explains them.
  std::optional<double> chiSquaredLimit;
};

enum class LayerCountCriterion { ChiSquared, Bic };

struct LayerScan {
  // One entry per layer count from kFewestScanLayers to kMaxLayers that has
  // fewer parameters than there are points, in increasing order.
  std::vector<LayerCountFit> fits;
  int suggestedLayerCount = 0;
  // What chose it: chi^2 where the data carry errors and a count reached
  // its limit, BIC otherwise.
  LayerCountCriterion criterion = LayerCountCriterion::Bic;
  // F of the criterion: the mean squared rounding error (in the fits' weights).
  double roundingFloor = 0;
  // The measured values were divided by the segment factors of a fit that
  // shifted the MN/2 segments (data_view.h).
  bool segmentsCorrected = false;
};

// A user's bounds on one parameter; in a scan they hold for every layer
// count that has the parameter (rho3 for 3 to 7 layers, say).
struct ScanBound {
  ParameterId parameter;
  std::optional<double> min;
  std::optional<double> max;
};

// The 95 % point of the chi-squared distribution with degreesOfFreedom (>= 1),
// by the Wilson-Hilferty cube: within 1 % from 3 degrees of freedom on.
double ChiSquaredQuantile95(int degreesOfFreedom);

// The layer counts are fitted as AutoFit grows them (layer_growth.h).
// Throws FitRefused when not even two layers can be fitted, or when a bound
// is refused (FitRefusal::BadBounds), FitCancelled on stop.
// Every count is fitted with `forward`.
LayerScan ScanLayerCounts(const TSoundingData& data, const LevenbergMarquardt::Options& options = {},
                          const JobControl& control = {}, const std::vector<ScanBound>& bounds = {},
                          ForwardEngine forward = ForwardEngine::Accurate);

}  // namespace kestrava
