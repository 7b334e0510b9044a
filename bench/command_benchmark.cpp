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

namespace kestrava {

namespace {

class TrivialWindow final : public LayerTablePort,
                            public LayerCountPort,
                            public StatusPort,
                            public MemoPort,
                            public PlotPort {
 public:
  std::vector<std::string> memo;
  long double plotted = 0;

  std::string Cell(int column, int row) const override {
    static const char* const cells[3][4] = {{}, {"", "50", "10", "80"}, {"", "9", "45", "99999"}};
    return cells[column][row];
  }
  void SetCell(int, int, const std::string&) override {}
  std::string Caption() const override { return "3"; }
  void SetStatusText(const std::string&) override {}
  std::vector<std::string> Lines() const override { return memo; }
  void SetLines(std::vector<std::string> lines) override { memo = std::move(lines); }
  void ClearData(int) override {}
  void AddXY(long double x, long double y, std::uint32_t, int) override { plotted += x + y; }
};

std::vector<std::string> DataText(int n) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(n) + 1);
  lines.push_back(DataCountLine(n));
  for (int i = 0; i < n; ++i) lines.push_back(FormatDataLine(std::pow(10.0, (i % 400) / 100.0), 50.0, 0.0));
  return lines;
}

void BM_RunLoad(benchmark::State& state) {
  TrivialWindow window;
  window.memo = DataText(static_cast<int>(state.range(0)));
  TSoundingData data;
  for (auto _ : state) {
    RunLoad(window, window, window, data);
    benchmark::DoNotOptimize(data.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RunCalculate(benchmark::State& state) {
  TrivialWindow window;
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
