#include "field_soundings.h"

#include <vector>

#include "data/number_format.h"
#include "data/point_geometry.h"
#include "model/spacing_apparent_resistivity.h"

namespace kestrava::test {

namespace {

TSoundingData Measure(const TLayerModel& model, const std::vector<ElectrodeSpacing>& spacings, ElectrodeArray array) {
  std::vector<double> ab2{0.0}, mn2{0.0}, measured{0.0};
  for (const ElectrodeSpacing& spacing : spacings) {
    ab2.push_back(spacing.ab2);
    mn2.push_back(spacing.mn2);
    measured.push_back(ApparentResistivity(model, spacing, ForwardEngine::Accurate));
  }
  TSoundingData data(std::move(ab2), std::move(measured));
  data.SetMN2(std::move(mn2));
  data.SetArray(array);
  return data;
}

}  // namespace

TSoundingData SegmentedSounding(const TLayerModel& model) {
  const std::vector<std::vector<double>> segments = {{1, 1.5, 2, 3, 4, 6, 8, 10},
                                                     {8, 10, 15, 20, 30, 40, 60, 80},
                                                     {60, 80, 100, 150, 200, 300, 400, 600}};
  std::vector<ElectrodeSpacing> spacings;
  for (const std::vector<double>& segment : segments)
    for (const double ab2 : segment) spacings.push_back({ab2, segment.front() / 5});
  return Measure(model, spacings, ElectrodeArray::Schlumberger);
}

TSoundingData WennerSounding(const TLayerModel& model) {
  std::vector<ElectrodeSpacing> spacings;
  for (const double a : {1.0, 1.5, 2.0, 3.0, 4.0, 6.0, 8.0, 10.0, 15.0, 20.0, 30.0, 40.0, 60.0, 80.0, 100.0, 150.0,
                         200.0, 300.0})
    spacings.push_back({WennerAB2(a), WennerMN2(a)});
  return Measure(model, spacings, ElectrodeArray::Wenner);
}

TSoundingData AsIdeal(const TSoundingData& data) {
  std::vector<double> ab2{0.0}, measured{0.0};
  for (int point = 1; point <= data.Count(); ++point) {
    ab2.push_back(data.AB2(point));
    measured.push_back(data.Measured(point));
  }
  return TSoundingData(std::move(ab2), std::move(measured));
}

std::string SoundingTable(const TSoundingData& data) {
  const GeometryColumns columns = GeometryColumnsOf(data);
  std::string table = columns == GeometryColumns::WennerSpacing ? "a,rhoa\n"
                      : columns == GeometryColumns::AB2AndMN2   ? "ab2,mn2,rhoa\n"
                                                                : "ab2,rhoa\n";
  for (int point = 1; point <= data.Count(); ++point) {
    if (columns == GeometryColumns::WennerSpacing)
      table += FormatAllDigits(WennerSpacingOf(data, point));
    else
      table += FormatAllDigits(data.AB2(point));
    if (columns == GeometryColumns::AB2AndMN2) table += "," + FormatAllDigits(data.MN2(point));
    table += "," + FormatAllDigits(data.Measured(point)) + "\n";
  }
  return table;
}

}  // namespace kestrava::test
