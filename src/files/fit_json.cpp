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
  for (const FittedLayer& layer : result.layers) layers.push_back(FittedLayerJson(layer));
  return layers;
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
