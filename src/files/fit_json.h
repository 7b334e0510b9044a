#pragma once
// A fit result's parts as JSON: one form for the project file and for
// kestrava-cli's fit and equivalence --json, so a script reads either the
// same way.
#include <nlohmann/json.hpp>
#include <optional>

#include "inversion/fit_result.h"
#include "inversion/layer_scan.h"
#include "inversion/smooth_model.h"
#include "model/layer_model.h"

namespace kestrava {

// null where there is no value (a factor the data do not determine, what a
// half-space lacks).
nlohmann::ordered_json OrNull(const std::optional<double>& value);

// {"resistivity", "resistivity_factor", "resistivity_fixed",
// "resistivity_at_bound", "thickness", "thickness_factor", "thickness_fixed",
// "thickness_at_bound", "depth", "depth_factor", "conductance",
// "conductance_factor", "transverse_resistance",
// "transverse_resistance_factor"}.
nlohmann::ordered_json FittedLayerJson(const FittedLayer& layer);
// The layers; where the result fitted chargeability each layer also has
// "chargeability" (mV/V), "chargeability_factor", "chargeability_at_bound"
// and "chargeability_range": {"low", "high", "low_open", "high_open"}.
nlohmann::ordered_json FittedLayersJson(const FitResult& result);

// What a chargeability fit says beyond its layers: {"rms_mv_per_v",
// "chi_squared", "error_mv_per_v", "range_tolerance", "iterations",
// "stop_reason"}.
nlohmann::ordered_json ChargeabilityFitJson(const ChargeabilityFit& fit);

// How many starts an automatic fit tried, and how many reached its result:
// null for a fit from one given start, which tried no search at all.
nlohmann::ordered_json StartsTriedJson(const FitResult& result);
nlohmann::ordered_json StartsReachingBestJson(const FitResult& result);

// The fitted segment factors, [{"mn2", "factor", "factor_uncertainty",
// "held"}] by increasing MN/2; empty where no segments were shifted.
nlohmann::ordered_json SegmentFactorsJson(const FitResult& result);

// {"resistivities": [...], "thicknesses": [...]}: with the half-space's
// thickness where a model must come back as it was (the project's), else
// the n - 1 thicknesses above it.
// How a smooth model's regularisation was chosen ("discrepancy",
// "l_curve_corner") and what chose a scan's suggestion ("chi_squared",
// "bic"), as the project file writes them.
const char* SmoothChoiceKey(RegularisationChoice choice) noexcept;
const char* ScanCriterionKey(LayerCountCriterion criterion) noexcept;

enum class HalfSpaceThickness { Written, Left };
nlohmann::ordered_json ModelJson(const TLayerModel& model, HalfSpaceThickness halfSpace);

}  // namespace kestrava
