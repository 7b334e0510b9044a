#include "inversion/layer_scan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "inversion/automatic_starts.h"

namespace kestrava {

namespace {

FitRequest FreeRequest(const TSoundingData& data, const LevenbergMarquardt::Options& options, int layers,
                       const std::vector<ScanBound>& bounds) {
  FitRequest request;
  request.data = data;
  request.start = TLayerModel(layers);
  request.options = options;
  const std::vector<ParameterId> parameters = ModelParameters(layers);
  for (const ScanBound& bound : bounds)
    if (std::ranges::find(parameters, bound.parameter) != parameters.end())
      request.SetSetup(bound.parameter, {false, bound.min, bound.max});
  return request;
}

// m ln(misfit / m) + k ln m. A perfect fit's mean misfit is taken as the
// smallest normal double so that the criterion stays finite.
double BayesianInformationCriterion(double logMisfit, int points, int parameters) {
  const double m = points;
  const double meanMisfit = std::max(logMisfit / m, std::numeric_limits<double>::min());
  return m * std::log(meanMisfit) + parameters * std::log(m);
}

}  // namespace

LayerScan ScanLayerCounts(const TSoundingData& data, const LevenbergMarquardt::Options& options,
                          const JobControl& control, const std::vector<ScanBound>& bounds) {
  CheckFitRequest(FreeRequest(data, options, kFewestScanLayers, bounds), FreeStartValues::NotRead);

  std::vector<FitRequest> requests;
  std::vector<std::vector<TLayerModel>> starts;
  int total = 0;
  for (int layers = kFewestScanLayers; layers <= kMaxLayers && 2 * layers - 1 <= data.Count(); ++layers) {
    requests.push_back(FreeRequest(data, options, layers, bounds));
    // Bounds on the parameters of more layers are checked with them.
    CheckFitRequest(requests.back(), FreeStartValues::NotRead);
    starts.push_back(AutomaticStarts(requests.back()));
    total += static_cast<int>(starts.back().size());
  }

  LayerScan scan;
  JobProgress progress(control, total);
  double lowest = HUGE_VAL;
  for (std::size_t c = 0; c < requests.size(); ++c) {
    LayerCountFit entry;
    entry.layerCount = requests[c].start.LayerCount();
    entry.fit = FitBestOf(requests[c], starts[c], progress);
    entry.rmsPercent = entry.fit.rmsPercent;
    entry.bic = BayesianInformationCriterion(entry.fit.logMisfit, data.Count(), 2 * entry.layerCount - 1);
    if (entry.bic < lowest) {
      lowest = entry.bic;
      scan.suggestedLayerCount = entry.layerCount;
    }
    scan.fits.push_back(std::move(entry));
  }
  return scan;
}

}  // namespace kestrava
