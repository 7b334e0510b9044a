#include "inversion/layer_scan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "inversion/data_error.h"
#include "inversion/rounding_floor.h"

namespace kestrava {

namespace {

FitRequest BoundedRequest(const TSoundingData& data, const LevenbergMarquardt::Options& options, int layers,
                          const std::vector<ScanBound>& bounds, ForwardEngine forward) {
  FitRequest request = FreeRequest(data, layers, options);
  request.forward = forward;
  const std::vector<ParameterId> parameters = ModelParameters(layers);
  for (const ScanBound& bound : bounds)
    if (std::ranges::find(parameters, bound.parameter) != parameters.end())
      request.SetSetup(bound.parameter, {false, bound.min, bound.max});
  return request;
}

// mean((rounding error / sigma)^2): the floor in the units of the fits' misfit.
double RoundingFloor(const TSoundingData& data) {
  const std::vector<double> rounding = RoundingErrors(data);
  const std::optional<std::vector<double>> sigma = LogErrors(data);
  double sum = 0;
  for (std::size_t k = 0; k < rounding.size(); ++k) {
    const double error = sigma ? rounding[k] / (*sigma)[k] : rounding[k];
    sum += error * error;
  }
  return sum / static_cast<double>(rounding.size());
}

// m ln(max(misfit / m, floor)) + k ln m. A perfect fit of data without a
// floor is taken at the smallest normal double so that the criterion stays
// finite.
double BayesianInformationCriterion(double logMisfit, double floor, int points, int parameters) {
  const double m = points;
  const double meanMisfit = std::max({logMisfit / m, floor, std::numeric_limits<double>::min()});
  return m * std::log(meanMisfit) + parameters * std::log(m);
}

// Sets the suggestion and the criterion that chose it.
void Suggest(LayerScan& scan) {
  for (const LayerCountFit& entry : scan.fits)
    if (entry.chiSquaredLimit && *entry.fit.chiSquared <= *entry.chiSquaredLimit) {
      scan.suggestedLayerCount = entry.layerCount;
      scan.criterion = LayerCountCriterion::ChiSquared;
      return;
    }
  const auto lowest = std::min_element(scan.fits.begin(), scan.fits.end(),
                                       [](const LayerCountFit& a, const LayerCountFit& b) { return a.bic < b.bic; });
  scan.suggestedLayerCount = lowest->layerCount;
  scan.criterion = LayerCountCriterion::Bic;
}

}  // namespace

double ChiSquaredQuantile95(int degreesOfFreedom) {
  // The normal distribution's 95 % point.
  constexpr double kZ95 = 1.6448536269514722;
  const double nu = degreesOfFreedom;
  const double spread = 2 / (9 * nu);
  const double cube = 1 - spread + kZ95 * std::sqrt(spread);
  return nu * cube * cube * cube;
}

LayerScan ScanLayerCounts(const TSoundingData& data, const LevenbergMarquardt::Options& options,
                          const JobControl& control, const std::vector<ScanBound>& bounds, ForwardEngine forward) {
  CheckFitRequest(BoundedRequest(data, options, kFewestScanLayers, bounds, forward), FreeStartValues::NotRead);

  // Only models with points to spare: one with as many parameters as points
  // fits them exactly whatever they hold, and no criterion can judge it.
  std::vector<FitRequest> requests;
  int steps = kSmoothLadderSteps;
  for (int layers = kFewestScanLayers; layers <= kMaxLayers && 2 * layers - 1 < data.Count(); ++layers) {
    requests.push_back(BoundedRequest(data, options, layers, bounds, forward));
    // Bounds on the parameters of more layers are checked with them.
    CheckFitRequest(requests.back(), FreeStartValues::NotRead);
    steps += LayerGrowth::Steps(layers, layers > kFewestScanLayers);
  }
  if (requests.empty()) throw FitRefused(FitRefusal::TooFewPoints);

  JobProgress progress(control, steps);
  LayerGrowth growth(data, progress);
  LayerScan scan;
  scan.roundingFloor = RoundingFloor(data);
  for (const FitRequest& request : requests) {
    const int layers = request.start.LayerCount();
    LayerCountFit entry;
    entry.layerCount = layers;
    entry.fit = growth.Fit(request);
    entry.rmsPercent = entry.fit.rmsPercent;
    entry.bic = BayesianInformationCriterion(entry.fit.logMisfit, scan.roundingFloor, data.Count(), 2 * layers - 1);
    if (entry.fit.chiSquared)
      entry.chiSquaredLimit = ChiSquaredQuantile95(data.Count() - (2 * layers - 1)) / data.Count();
    scan.fits.push_back(std::move(entry));
  }
  Suggest(scan);
  return scan;
}

}  // namespace kestrava
