#pragma once
// A fit result for people (aligned tables) and for scripts (JSON).
#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "data/sounding_data.h"
#include "files/fit_json.h"
#include "inversion/fit_result.h"

namespace kestrava {

// The model table (layer, resistivity, thickness, depth, factors, S, T; a
// value that ended on a bound marked '*', a fixed one '=', a factor the data
// do not determine "none"), the misfit line (MisfitText), the iterations and
// why the fit stopped, for an automatic fit how many starts reached it (a
// warning where only one did), then the data with the calculated curve (AB/2,
// with MN/2 where the data have it, or the Wenner spacing a), with the
// segment factor, the robust weight and a note ("left out", "outlier")
// where the fit has them. The segment factors and the outliers are listed
// after the misfit line.
void WriteFitTables(std::ostream& out, const FitResult& result, const TSoundingData& data);

// "RMS 3.012 %", and ", chi^2 1.013" where the data carry errors.
std::string MisfitText(double rmsPercent, std::optional<double> chiSquared);

// {"rms_percent", "chi_squared", "iterations", "stop_reason", "free_parameters",
// "starts_tried", "starts_reaching_best", "layers": [FittedLayerJson ...], "outliers": [point
// numbers], "segment_factors" (SegmentFactorsJson), "data": [...]}, each
// point of "data" {"ab2", "mn2" (null for an ideal point), ["a" for Wenner,]
// "measured", "calculated", "used", "weight" (null unless robust),
// "segment_factor"}; what a half-space lacks (thickness, S, T and their
// factors), a factor the data do not determine, chi^2 without errors and the
// starts of a fit from --model are null. Numbers keep full precision.
nlohmann::ordered_json FitJson(const FitResult& result, const TSoundingData& data);

// The points left out of the fits (1-based), and the line that lists them
// ("Left out of the fit: points 3 7"; nothing when every point is used).
std::vector<int> LeftOutPoints(const TSoundingData& data);
void WriteLeftOut(std::ostream& out, const TSoundingData& data);

// The line smooth and layers end with where they fitted the values of a
// project whose saved fit shifted the MN/2 segments.
inline constexpr const char* kCorrectedValuesLine =
    "Fitted to the measured values divided by the segment factors of the project's fit";

// A command's JSON output with the sounding's station details in front
// ("station": {} where the file gave none), so every --json output says
// which sounding it describes.
nlohmann::ordered_json WithStation(const TSoundingData& data, nlohmann::ordered_json json);

}  // namespace kestrava
