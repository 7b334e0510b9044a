#include "cli/point_columns.h"

#include "data/number_format.h"

namespace kestrava {

std::vector<std::string> GeometryHeadings(GeometryColumns columns) {
  switch (columns) {
    case GeometryColumns::AB2: return {"AB/2"};
    case GeometryColumns::AB2AndMN2: return {"AB/2", "MN/2"};
    case GeometryColumns::WennerSpacing: return {"a"};
    case GeometryColumns::SpacingAndSeparation: return {"a", "n"};
    case GeometryColumns::PolePoleSpacing: return {"a"};
    case GeometryColumns::Distances: return {"AM", "AN", "BM", "BN"};
  }
  return {};
}

namespace {

// An absent electrode's distance shows as "-".
std::string Distance(double r) { return r != 0 ? FormatAllDigits(r) : "-"; }

}  // namespace

std::vector<std::string> GeometryCells(const TSoundingData& data, int point, GeometryColumns columns) {
  switch (columns) {
    case GeometryColumns::AB2: return {FormatAllDigits(data.AB2(point))};
    case GeometryColumns::AB2AndMN2: return {FormatAllDigits(data.AB2(point)), FormatAllDigits(data.MN2(point))};
    case GeometryColumns::WennerSpacing: return {FormatAllDigits(WennerSpacingOf(data, point))};
    case GeometryColumns::SpacingAndSeparation:
      return {FormatAllDigits(data.SpacingA(point)), FormatAllDigits(data.SeparationN(point))};
    case GeometryColumns::PolePoleSpacing: return {FormatAllDigits(data.SpacingA(point))};
    case GeometryColumns::Distances: {
      const ElectrodeSpacing s = data.Spacing(point);
      return {Distance(s.am), Distance(s.an), Distance(s.bm), Distance(s.bn)};
    }
  }
  return {};
}

nlohmann::ordered_json PointGeometryJson(const TSoundingData& data, int point) {
  const double mn2 = data.MN2(point);
  nlohmann::ordered_json geometry = {{"ab2", data.AB2(point)},
                                     {"mn2", mn2 > 0 ? nlohmann::ordered_json(mn2) : nlohmann::ordered_json(nullptr)}};
  if (data.Array() == ElectrodeArray::Wenner) geometry["a"] = WennerSpacingOf(data, point);
  if (!IsFourElectrodeArray(data.Array())) return geometry;
  // ab2 is the curve's abscissa here, the mean electrode distance.
  if (data.Array() != ElectrodeArray::General) geometry["a"] = data.SpacingA(point);
  if (data.Array() == ElectrodeArray::DipoleDipole || data.Array() == ElectrodeArray::PoleDipole)
    geometry["n"] = data.SeparationN(point);
  const ElectrodeSpacing s = data.Spacing(point);
  const auto distance = [](double r) { return r != 0 ? nlohmann::ordered_json(r) : nlohmann::ordered_json(nullptr); };
  geometry["am"] = distance(s.am);
  geometry["an"] = distance(s.an);
  geometry["bm"] = distance(s.bm);
  geometry["bn"] = distance(s.bn);
  return geometry;
}

}  // namespace kestrava
