#include "files/fit_json.h"

#include <utility>

namespace kestrava {

using Json = nlohmann::ordered_json;

Json OrNull(const std::optional<double>& value) { return value ? Json(*value) : Json(nullptr); }

Json FittedLayerJson(const FittedLayer& l) {
  return {{"resistivity", l.resistivity},
          {"resistivity_factor", OrNull(l.resistivityFactor)},
          {"resistivity_fixed", l.resistivityFixed},
          {"resistivity_at_bound", l.resistivityAtBound},
          {"thickness", OrNull(l.thickness)},
          {"thickness_factor", OrNull(l.thicknessFactor)},
          {"thickness_fixed", l.thicknessFixed},
          {"thickness_at_bound", l.thicknessAtBound},
          {"depth", l.depth},
          {"depth_factor", OrNull(l.depthFactor)},
          {"conductance", OrNull(l.conductance)},
          {"conductance_factor", OrNull(l.conductanceFactor)},
          {"transverse_resistance", OrNull(l.transverseResistance)},
          {"transverse_resistance_factor", OrNull(l.transverseResistanceFactor)}};
}

Json FittedLayersJson(const FitResult& result) {
  Json layers = Json::array();
  for (std::size_t i = 0; i < result.layers.size(); ++i) {
    Json layer = FittedLayerJson(result.layers[i]);
    if (result.chargeability && i < result.chargeability->layers.size()) {
      const FittedChargeability& m = result.chargeability->layers[i];
      layer["chargeability"] = m.value;
      layer["chargeability_factor"] = OrNull(m.factor);
      layer["chargeability_at_bound"] = m.atBound;
      layer["chargeability_range"] = {
          {"low", m.low}, {"high", m.high}, {"low_open", m.lowOpen}, {"high_open", m.highOpen}};
    }
    layers.push_back(std::move(layer));
  }
  return layers;
}

Json ChargeabilityFitJson(const ChargeabilityFit& fit) {
  return {{"rms_mv_per_v", fit.rmsMillivoltsPerVolt},
          {"chi_squared", fit.chiSquared},
          {"error_mv_per_v", fit.errorMillivoltsPerVolt},
          {"range_tolerance", fit.rangeTolerance},
          {"iterations", fit.iterations},
          {"stop_reason", StopReasonKey(fit.stopReason)}};
}

namespace {

Json StartCount(const FitResult& result, int count) {
  return result.startsTried > 0 ? Json(count) : Json(nullptr);
}

}  // namespace

Json StartsTriedJson(const FitResult& result) { return StartCount(result, result.startsTried); }
Json StartsReachingBestJson(const FitResult& result) { return StartCount(result, result.startsReachingBest); }

Json SegmentFactorsJson(const FitResult& result) {
  Json segments = Json::array();
  for (const SegmentFactor& segment : result.segmentFactors)
    segments.push_back({{"mn2", segment.mn2},
                        {"factor", segment.factor},
                        {"factor_uncertainty", OrNull(segment.uncertainty)},
                        {"held", &segment == &result.segmentFactors.front()}});
  return segments;
}

const char* SmoothChoiceKey(RegularisationChoice choice) noexcept {
  return choice == RegularisationChoice::Discrepancy ? "discrepancy" : "l_curve_corner";
}

const char* ScanCriterionKey(LayerCountCriterion criterion) noexcept {
  return criterion == LayerCountCriterion::ChiSquared ? "chi_squared" : "bic";
}

Json ModelJson(const TLayerModel& model, HalfSpaceThickness halfSpace) {
  Json resistivities = Json::array(), thicknesses = Json::array();
  for (int layer = 1; layer <= model.LayerCount(); ++layer) {
    resistivities.push_back(model.Resistivity(layer));
    if (layer < model.LayerCount() || halfSpace == HalfSpaceThickness::Written)
      thicknesses.push_back(model.Thickness(layer));
  }
  return {{"resistivities", std::move(resistivities)}, {"thicknesses", std::move(thicknesses)}};
}

}  // namespace kestrava
