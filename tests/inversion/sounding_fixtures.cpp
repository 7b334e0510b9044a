#include "sounding_fixtures.h"

#include <cmath>
#include <numbers>
#include <random>

#include "data/example_data.h"
#include "model/apparent_resistivity.h"

namespace kestrava::test {

namespace {

struct Columns {
  std::vector<double> ab2{0.0};  // element 0 unused, as TSoundingData takes them
  std::vector<double> measured{0.0};
};

Columns ColumnsOf(const TSoundingData& data) {
  Columns columns;
  for (int point = 1; point <= data.Count(); ++point) {
    columns.ab2.push_back(data.AB2(point));
    columns.measured.push_back(data.Measured(point));
  }
  return columns;
}

}  // namespace

TLayerModel Model(std::initializer_list<double> resistivity, std::initializer_list<double> thickness) {
  TLayerModel model(static_cast<int>(resistivity.size()));
  int i = 1;
  for (const double rho : resistivity) model.SetResistivity(i++, rho);
  i = 1;
  for (const double h : thickness) model.SetThickness(i++, h);
  model.SetThickness(model.LayerCount(), kHalfSpaceThickness);
  return model;
}

TSoundingData Sounding(std::vector<double> ab2, std::vector<double> measured) {
  ab2.insert(ab2.begin(), 0.0);
  measured.insert(measured.begin(), 0.0);
  return TSoundingData(std::move(ab2), std::move(measured));
}

TSoundingData WithPoint(const TSoundingData& data, int point, double ab2, double measured) {
  Columns columns = ColumnsOf(data);
  columns.ab2[static_cast<std::size_t>(point)] = ab2;
  columns.measured[static_cast<std::size_t>(point)] = measured;
  return TSoundingData(std::move(columns.ab2), std::move(columns.measured));
}

TSoundingData FirstPoints(const TSoundingData& data, int count) {
  Columns columns = ColumnsOf(data);
  columns.ab2.resize(static_cast<std::size_t>(count) + 1);
  columns.measured.resize(static_cast<std::size_t>(count) + 1);
  return TSoundingData(std::move(columns.ab2), std::move(columns.measured));
}

TSoundingData NoiseFreeSounding(const TLayerModel& model) {
  std::vector<double> ab2;
  std::vector<double> measured;
  for (int k = 1; k <= kExampleCount; ++k) {
    ab2.push_back(ExampleAB2(k));
    measured.push_back(ApparentResistivity(model, ExampleAB2(k)));
  }
  return Sounding(std::move(ab2), std::move(measured));
}

TSoundingData NoisySounding(const TLayerModel& model, double noise, std::uint64_t seed) {
  Columns columns = ColumnsOf(NoiseFreeSounding(model));
  std::mt19937_64 engine(seed);
  // (0, 1]: the logarithm below never sees 0.
  auto uniform = [&engine] { return (static_cast<double>(engine() >> 11) + 1.0) * 0x1.0p-53; };
  for (std::size_t k = 1; k < columns.measured.size(); ++k) {
    const double gaussian = std::sqrt(-2 * std::log(uniform())) * std::cos(2 * std::numbers::pi * uniform());
    columns.measured[k] *= std::exp(noise * gaussian);
  }
  return TSoundingData(std::move(columns.ab2), std::move(columns.measured));
}

FitRequest RequestFrom(const TSoundingData& data, const TLayerModel& start) {
  FitRequest request;
  request.data = data;
  request.start = start;
  return request;
}

}  // namespace kestrava::test
