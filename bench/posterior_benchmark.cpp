// The posterior sampler on the synthetic sounding its goal is set on: four
// layers, 19 points six to a decade (AB/2 = 1 ... 1000 m), 3 % Gaussian
// noise in ln rho_a, the 3 % given as the data's error; 4 chains on the
// machine's threads. Reports the forward calls a second and, for one whole
// run, its wall time, forward calls, worst R-hat and least ESS.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "benchmark_models.h"
#include "inversion/data_view.h"
#include "model/accurate_sounding_curve.h"
#include "posterior/posterior_sampler.h"

namespace kestrava::bench {
namespace {

DataView SyntheticView() {
  std::vector<double> ab2{0.0};
  for (int i = 0; i < 19; ++i) ab2.push_back(std::pow(10.0, i / 6.0));
  const std::vector<double> points(ab2.begin() + 1, ab2.end());
  std::vector<double> values(points.size());
  AccurateSoundingCurve(points).Calculate(ModelWithLayers(4), values);
  std::mt19937_64 engine(20260401);
  auto uniform = [&] { return static_cast<double>(engine() >> 11) * 0x1.0p-53; };
  std::vector<double> measured{0.0};
  for (const double value : values) {
    const double g = std::sqrt(-2 * std::log(1 - uniform())) * std::cos(2 * std::numbers::pi * uniform());
    measured.push_back(value * std::exp(0.03 * g));
  }
  TSoundingData data(ab2, measured);
  data.SetErrorPercent(std::vector<double>(ab2.size(), 3.0));
  return MakeDataView(data, {});
}

void SetCounters(benchmark::State& state, const PosteriorResult& result) {
  state.counters["forward_calls"] = static_cast<double>(result.forwardCalls);
  state.counters["forward_calls_per_s"] = static_cast<double>(result.forwardCalls) / result.seconds;
  state.counters["wall_s"] = result.seconds;
  state.counters["r_hat"] = result.rHat.value_or(-1);
  state.counters["ess"] = result.ess;
  state.counters["converged"] = result.converged ? 1 : 0;
  state.counters["samples"] = static_cast<double>(result.samples);
}

// Forward calls a second: a fixed number of iterations, converged or not.
void BM_PosteriorForwardCalls(benchmark::State& state) {
  const DataView view = SyntheticView();
  PosteriorOptions options;
  options.maxIterations = 2000;
  options.seconds = 600;
  options.essTarget = 1e9;  // never converged: the whole budget runs
  PosteriorResult result;
  for (auto _ : state) result = SamplePosterior(view, options);
  SetCounters(state, result);
}
BENCHMARK(BM_PosteriorForwardCalls)->Unit(benchmark::kMillisecond)->Iterations(1);

// One run to convergence (or its 120 s limit), with the default seed.
void BM_PosteriorConverged(benchmark::State& state) {
  const DataView view = SyntheticView();
  PosteriorOptions options;
  options.seconds = 120;
  PosteriorResult result;
  for (auto _ : state) result = SamplePosterior(view, options);
  SetCounters(state, result);
  for (int k = 1; k <= static_cast<int>(result.layerCount.size()); ++k)
    state.counters["p_k" + std::to_string(k)] = result.layerCount[static_cast<std::size_t>(k - 1)];
  for (int m = 0; m < kPosteriorMoveCount; ++m)
    state.counters[std::string("accept_") + PosteriorMoveKey(static_cast<PosteriorMove>(m))] =
        result.moves[static_cast<std::size_t>(m)].Rate();
}
BENCHMARK(BM_PosteriorConverged)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace kestrava::bench
