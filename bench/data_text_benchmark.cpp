// A large data text read, calculated and written again, against the forward
// model alone on the same points: the reading and writing around the model
// should add little, and the whole should grow linearly with the points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/data_line.h"
#include "data/data_text.h"
#include "model/apparent_resistivity.h"

namespace kestrava {

namespace {

// n points with spacings repeating over 1 m ... 10 km, as a pasted text.
std::vector<std::string> DataText(int n) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(n) + 1);
  lines.push_back(DataCountLine(n));
  for (int i = 0; i < n; ++i) {
    const double ab2 = std::pow(10.0, (i % 400) / 100.0);
    lines.push_back(FormatDataLine(ab2, 40.0 + (i % 37), 0.0));
  }
  return lines;
}

void BM_ParseCalculateAndFormat(benchmark::State& state) {
  const std::vector<std::string> text = DataText(static_cast<int>(state.range(0)));
  const TLayerModel model = DefaultLayerModel();
  for (auto _ : state) {
    TSoundingData data = ParseDataText(text).data;
    std::vector<std::string> written;
    written.reserve(static_cast<std::size_t>(data.Count()) + 1);
    written.push_back(DataCountLine(data.Count()));
    for (int j = 1; j <= data.Count(); ++j) {
      data.SetCalculated(j, ApparentResistivity(model, data.AB2(j)));
      written.push_back(FormatDataLine(data.AB2(j), data.Measured(j), data.Calculated(j)));
    }
    benchmark::DoNotOptimize(written.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ForwardModelOnly(benchmark::State& state) {
  const TSoundingData data = ParseDataText(DataText(static_cast<int>(state.range(0)))).data;
  const TLayerModel model = DefaultLayerModel();
  for (auto _ : state) {
    double sum = 0.0;
    for (int j = 1; j <= data.Count(); ++j) sum += ApparentResistivity(model, data.AB2(j));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Writing data lines alone: spacings and measured values that their usual
// decimals show exactly (range 0), and ones that need every digit (range 1),
// which the writer finds by reading the usual form back first.
void BM_FormatDataLine(benchmark::State& state) {
  constexpr int kLines = 100'000;
  std::vector<double> ab2, measured;
  for (int i = 0; i < kLines; ++i) {
    const double spacing = std::pow(10.0, (i % 400) / 100.0);
    ab2.push_back(state.range(0) == 0 ? std::round(spacing * 10) / 10 : spacing);
    measured.push_back(state.range(0) == 0 ? 40.25 + (i % 37) : 40.0 + (i % 37) / 7.0);
  }
  for (auto _ : state) {
    std::size_t length = 0;
    for (int i = 0; i < kLines; ++i)
      length += FormatDataLine(ab2[static_cast<std::size_t>(i)], measured[static_cast<std::size_t>(i)], 48.8).size();
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

}  // namespace

BENCHMARK(BM_FormatDataLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseCalculateAndFormat)->Arg(100'000)->Arg(200'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForwardModelOnly)->Arg(100'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

}  // namespace kestrava
