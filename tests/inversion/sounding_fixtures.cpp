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
    measured.push_back(ApparentResistivity(model, ExampleAB2(k), ForwardEngine::Accurate));
  }
  return Sounding(std::move(ab2), std::move(measured));
}

namespace {

// (0, 1]: a logarithm never sees 0.
double Uniform(std::mt19937_64& engine) { return (static_cast<double>(engine() >> 11) + 1.0) * 0x1.0p-53; }

double LogUniform(std::mt19937_64& engine, double low, double high) {
  return std::exp(std::log(low) + (std::log(high) - std::log(low)) * Uniform(engine));
}

TSoundingData WithNoise(const TSoundingData& data, double noise, std::uint64_t seed) {
  Columns columns = ColumnsOf(data);
  std::mt19937_64 engine(seed);
  for (std::size_t k = 1; k < columns.measured.size(); ++k) {
    const double gaussian = std::sqrt(-2 * std::log(Uniform(engine))) * std::cos(2 * std::numbers::pi * Uniform(engine));
    columns.measured[k] *= std::exp(noise * gaussian);
  }
  return TSoundingData(std::move(columns.ab2), std::move(columns.measured));
}

}  // namespace

TSoundingData NoisySounding(const TLayerModel& model, double noise, std::uint64_t seed) {
  return WithNoise(NoiseFreeSounding(model), noise, seed);
}

TSoundingData NoisySoundingAt(const TLayerModel& model, const std::vector<double>& ab2, double noise,
                              std::uint64_t seed) {
  std::vector<double> measured;
  for (const double spacing : ab2) measured.push_back(ApparentResistivity(model, spacing, ForwardEngine::Accurate));
  return WithNoise(Sounding(ab2, std::move(measured)), noise, seed);
}

std::vector<double> NineteenSpacings() {
  std::vector<double> ab2;
  for (int i = 0; i <= 18; ++i) ab2.push_back(std::pow(10.0, i / 6.0));
  return ab2;
}

TLayerModel RandomResolvableModel(std::mt19937_64& engine, int layers) {
  for (;;) {
    TLayerModel model(layers);
    double rho = LogUniform(engine, 10, 1000);
    model.SetResistivity(1, rho);
    for (int i = 2; i <= layers; ++i) {
      const double contrast = LogUniform(engine, 3, 30);
      const bool up = Uniform(engine) <= 0.5;
      double next = up ? rho * contrast : rho / contrast;
      if (next > 1e4 || next < 1) next = up ? rho / contrast : rho * contrast;
      rho = next;
      model.SetResistivity(i, rho);
    }
    double depth = 0;
    for (int i = 1; i < layers; ++i) {
      const double h = i == 1 ? LogUniform(engine, 1.5, 8) : depth * LogUniform(engine, 0.5, 2.5);
      model.SetThickness(i, h);
      depth += h;
    }
    model.SetThickness(layers, kHalfSpaceThickness);
    if (depth <= 150) return model;
  }
}

double LogMisfitOf(const TLayerModel& model, const TSoundingData& data) {
  double sum = 0;
  for (int point = 1; point <= data.Count(); ++point) {
    const double r = std::log(ApparentResistivity(model, data.AB2(point), ForwardEngine::Accurate)) - std::log(data.Measured(point));
    sum += r * r;
  }
  return sum;
}

FitRequest RequestFrom(const TSoundingData& data, const TLayerModel& start) {
  FitRequest request;
  request.data = data;
  request.start = start;
  return request;
}

}  // namespace kestrava::test
