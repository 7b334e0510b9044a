#pragma once
// A fit result for people (aligned tables) and for scripts (JSON).
#include <nlohmann/json.hpp>

#include <ostream>

#include "data/sounding_data.h"
#include "inversion/fit_result.h"

namespace kestrava {

// The model table (layer, resistivity, thickness, depth, factors, S, T; a
// value that ended on a bound marked '*', a fixed one '=', a factor the data
// do not determine "none"), the RMS %, the iterations and why the fit
// stopped, then the data with the calculated curve (AB/2, with MN/2 where the
// data have it, or the Wenner spacing a).
void WriteFitTables(std::ostream& out, const FitResult& result, const TSoundingData& data);

// {"rms_percent", "iterations", "stop_reason", "free_parameters", "layers": [...], "data": [...]},
// each point of "data" {"ab2", "mn2" (null for an ideal point), ["a" for Wenner,] "measured", "calculated"};
// what a half-space lacks (thickness, S, T and their factors) and a factor the
// data do not determine are null. Numbers keep full precision.
nlohmann::ordered_json FitJson(const FitResult& result, const TSoundingData& data);

// The model alone, as {"resistivities": [...], "thicknesses": [...]}.
nlohmann::ordered_json ModelJson(const TLayerModel& model);

}  // namespace kestrava
