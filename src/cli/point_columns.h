#pragma once
// Where each point's electrodes stood, in the fit tables and the JSON:
// AB/2, with MN/2 where the data have it, or the Wenner spacing a
// (GeometryColumnsOf), with every digit the values were read with.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "data/point_geometry.h"
#include "data/sounding_data.h"

namespace kestrava {

// "AB/2"; "AB/2", "MN/2"; "a"; "a", "n"; or "AM", "AN", "BM", "BN" (an absent
// electrode's cell "-").
std::vector<std::string> GeometryHeadings(GeometryColumns columns);
// Point `point`'s cells under those headings (an ideal point's MN/2 is "0").
std::vector<std::string> GeometryCells(const TSoundingData& data, int point, GeometryColumns columns);

// {"ab2", "mn2"} for every point, mn2 null for an ideal one, and "a" after
// them for a Wenner point. A four-electrode point's ab2 is its abscissa, the
// mean electrode distance; a and n follow where it has them, then "am",
// "an", "bm", "bn" (null for an absent electrode).
nlohmann::ordered_json PointGeometryJson(const TSoundingData& data, int point);

}  // namespace kestrava
