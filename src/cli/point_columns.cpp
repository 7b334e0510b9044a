#include "cli/point_columns.h"

#include "data/number_format.h"

namespace kestrava {

std::vector<std::string> GeometryHeadings(GeometryColumns columns) {
  switch (columns) {
    case GeometryColumns::AB2: return {"AB/2"};
    case GeometryColumns::AB2AndMN2: return {"AB/2", "MN/2"};
    case GeometryColumns::WennerSpacing: return {"a"};
  }
  return {};
}

std::vector<std::string> GeometryCells(const TSoundingData& data, int point, GeometryColumns columns) {
  switch (columns) {
    case GeometryColumns::AB2: return {FormatAllDigits(data.AB2(point))};
    case GeometryColumns::AB2AndMN2: return {FormatAllDigits(data.AB2(point)), FormatAllDigits(data.MN2(point))};
    case GeometryColumns::WennerSpacing: return {FormatAllDigits(WennerSpacingOf(data, point))};
  }
  return {};
}

nlohmann::ordered_json PointGeometryJson(const TSoundingData& data, int point) {
  const double mn2 = data.MN2(point);
  nlohmann::ordered_json geometry = {{"ab2", data.AB2(point)},
                                     {"mn2", mn2 > 0 ? nlohmann::ordered_json(mn2) : nlohmann::ordered_json(nullptr)}};
  if (data.Array() == ElectrodeArray::Wenner) geometry["a"] = WennerSpacingOf(data, point);
  return geometry;
}

}  // namespace kestrava
