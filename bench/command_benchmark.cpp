// Load and Calculate through their ports, with window stand-ins that do as
// little as possible, so the figures are those of the logic alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "commands/command_ports.h"
#include "data/data_line.h"
#include "data/data_text.h"
#include "commands/load_command.h"
#include "commands/calculate_command.h"
#include "null_window.h"

namespace kestrava {

namespace {

using bench::NullWindow;

std::vector<std::string> DataText(int n) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(n) + 1);
  lines.push_back(DataCountLine(n));
  for (int i = 0; i < n; ++i) lines.push_back(FormatDataLine(std::pow(10.0, (i % 400) / 100.0), 50.0, 0.0));
  return lines;
}

void BM_RunLoad(benchmark::State& state) {
  NullWindow window;
  window.memo = DataText(static_cast<int>(state.range(0)));
  TSoundingData data;
  for (auto _ : state) {
    RunLoad(window, window, window, data);
    benchmark::DoNotOptimize(data.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RunCalculate(benchmark::State& state) {
  NullWindow window;
  window.memo = DataText(static_cast<int>(state.range(0)));
  TSoundingData data;
  RunLoad(window, window, window, data);
  TLayerModel model = DefaultLayerModel();
  for (auto _ : state) {
    RunCalculate(window, window, window, window, window, model, data);
    benchmark::DoNotOptimize(window.memo.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_RunLoad)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunCalculate)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace kestrava
