#include "inversion/data_view.h"

#include <cstddef>
#include <stdexcept>
#include <utility>

#include "inversion/data_error.h"
#include "model/spacing_apparent_resistivity.h"

namespace kestrava {

namespace {

double FactorOf(const std::vector<SegmentFactor>& factors, double mn2) {
  for (const SegmentFactor& segment : factors)
    if (segment.mn2 == mn2) return segment.factor;
  return 1.0;
}

// The points `numbers` of data, in that order, with everything a
// computation reads of them (MN/2 or the four-electrode geometry, errors,
// array, station); each measured value divided by its segment's factor.
TSoundingData PointsOf(const TSoundingData& data, const std::vector<int>& numbers,
                       const std::vector<SegmentFactor>& factors) {
  std::vector<double> ab2{0.0}, measured{0.0}, mn2{0.0}, error{0.0}, a{0.0}, n{0.0}, chargeability{0.0};
  std::vector<ElectrodeSpacing> spacing{ElectrodeSpacing{}};
  for (const int point : numbers) {
    ab2.push_back(data.AB2(point));
    measured.push_back(data.Measured(point) / FactorOf(factors, data.MN2(point)));
    mn2.push_back(data.MN2(point));
    error.push_back(data.ErrorPercent(point));
    spacing.push_back(data.Spacing(point));
    a.push_back(data.SpacingA(point));
    n.push_back(data.SeparationN(point));
    chargeability.push_back(data.Chargeability(point));
  }
  TSoundingData points(std::move(ab2), std::move(measured));
  points.SetErrorPercent(std::move(error));
  points.SetChargeability(std::move(chargeability));
  points.SetStation(data.Station());
  if (IsFourElectrodeArray(data.Array())) {
    points.SetFourElectrodeGeometry(data.Array(), std::move(spacing), std::move(a), std::move(n));
  } else {
    points.SetMN2(std::move(mn2));
    points.SetArray(data.Array());
  }
  return points;
}

// For each point of view.all (index point - 1), the index of its value in
// a result over view.points; -1 for a point the view leaves out.
std::vector<int> IndexInView(const DataView& view) {
  std::vector<int> index(static_cast<std::size_t>(view.all.Count()), -1);
  for (std::size_t k = 0; k < view.numbers.size(); ++k)
    index[static_cast<std::size_t>(view.numbers[k] - 1)] = static_cast<int>(k);
  return index;
}

}  // namespace

DataChoices PageChoices(double errorPercent, bool robust, bool shiftSegments, const FitResult* shown) {
  DataChoices choices;
  choices.errorPercent = errorPercent;
  // The fit shown belongs to the data it is shown with (new data, or a
  // point left out, end it), so its weights and factors are those of their
  // points.
  if (shown && robust) choices.weights = shown->weights;
  if (shown && shiftSegments) choices.segmentFactors = shown->segmentFactors;
  return choices;
}

DataView MakeDataView(const TSoundingData& data, const DataChoices& choices) {
  if (!choices.weights.empty() && choices.weights.size() != static_cast<std::size_t>(data.Count()))
    throw std::invalid_argument("the robust weights must have one value per point");
  DataView view;
  view.all = choices.errorPercent > 0 ? WithErrorPercent(data, choices.errorPercent) : data;
  for (int point = 1; point <= data.Count(); ++point) {
    const double weight = choices.weights.empty() ? 1.0 : choices.weights[static_cast<std::size_t>(point - 1)];
    // A point the robust fit set aside entirely is as good as left out:
    // computations without weights of their own must not be pulled by it.
    if (!data.Used(point) || weight == 0) continue;
    view.numbers.push_back(point);
    if (!choices.weights.empty()) view.weights.push_back(weight);
  }
  view.corrected = !choices.segmentFactors.empty();
  view.segmentFactors = choices.segmentFactors;
  view.points = PointsOf(view.all, view.numbers, view.segmentFactors);
  return view;
}

SmoothModel SmoothModelOf(const DataView& view, const JobControl& control) {
  SmoothModel smooth = FitSmoothModel(view.points, control);
  AddDepthOfInvestigation(view.points, smooth, control);
  // FitSmoothModel computes with the accurate engine, the points it did not
  // fit included.
  std::vector<double> calculated;
  const std::vector<int> index = IndexInView(view);
  for (int point = 1; point <= view.all.Count(); ++point) {
    const int k = index[static_cast<std::size_t>(point - 1)];
    calculated.push_back(k >= 0 ? smooth.calculated[static_cast<std::size_t>(k)]
                                : ApparentResistivity(smooth.model, view.all.Spacing(point), ForwardEngine::Accurate));
  }
  smooth.calculated = std::move(calculated);
  smooth.segmentsCorrected = view.corrected;
  return smooth;
}

LayerScan LayerScanOf(const DataView& view, const LevenbergMarquardt::Options& options, const JobControl& control,
                      const std::vector<ScanBound>& bounds, ForwardEngine forward) {
  LayerScan scan = ScanLayerCounts(view.points, options, control, bounds, forward);
  scan.segmentsCorrected = view.corrected;
  return scan;
}

std::optional<SuggestedFit> SuggestedFitOf(const LayerScan& scan, const DataView& view, bool shiftSegments) {
  for (const LayerCountFit& fit : scan.fits) {
    if (fit.layerCount != scan.suggestedLayerCount) continue;
    FitRequest request;
    request.data = view.all;
    request.start = fit.fit.model;
    request.forward = fit.fit.forward;
    request.shiftSegments = shiftSegments;
    return SuggestedFit{std::move(request), WholeDataFit(view, fit.fit)};
  }
  return std::nullopt;
}

FitResult WholeDataFit(const DataView& view, FitResult fit) {
  std::vector<double> calculated;
  std::vector<double> weights;
  const std::vector<int> index = IndexInView(view);
  for (int point = 1; point <= view.all.Count(); ++point) {
    const int k = index[static_cast<std::size_t>(point - 1)];
    const std::size_t at = static_cast<std::size_t>(k);
    calculated.push_back(k >= 0 ? fit.calculated[at]
                                : ApparentResistivity(fit.model, view.all.Spacing(point), fit.forward));
    if (!fit.weights.empty()) weights.push_back(k >= 0 ? fit.weights[at] : 0.0);
  }
  fit.calculated = std::move(calculated);
  fit.weights = std::move(weights);
  for (int& point : fit.outliers) point = view.numbers[static_cast<std::size_t>(point - 1)];
  // The calculated curve stays the earth's; the table and the curve compare
  // it with the values the fit saw, measured / factor.
  if (view.corrected) fit.segmentFactors = view.segmentFactors;
  return fit;
}

}  // namespace kestrava
