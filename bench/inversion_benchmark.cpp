// The fit's costs against one forward evaluation of the same sounding:
// forward plus exact Jacobian against the forward alone (3 and 7 layers), one
// Levenberg-Marquardt fit of an 18-point three-layer sounding from a given
// start against one forward evaluation of those points, AutoFit and the 2 ... 7
// layer scan. Run all in one process and compare the times per call.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "inversion/fit.h"
#include "inversion/layer_scan.h"
#include "inversion/sounding_jacobian.h"
#include "model/apparent_resistivity.h"
#include "benchmark_models.h"

namespace kestrava {
namespace {

using bench::ModelWithLayers;

// 18 spacings, six to a decade from 1.5 m to 1000 m; values of the default
// model with a fixed +-2 % pattern standing in for noise.
TSoundingData EighteenPointSounding() {
  std::vector<double> ab2{0.0};
  std::vector<double> measured{0.0};
  for (int k = 0; k < 18; ++k) {
    ab2.push_back(1.5 * std::pow(10.0, k / 6.0));
    measured.push_back(ApparentResistivity(DefaultLayerModel(), ab2.back()) * (k % 2 == 0 ? 1.02 : 0.98));
  }
  return TSoundingData(std::move(ab2), std::move(measured));
}

void BM_Forward(benchmark::State& state) {
  const TLayerModel model = ModelWithLayers(static_cast<int>(state.range(0)));
  const TSoundingData data = EighteenPointSounding();
  for (auto _ : state)
    for (int point = 1; point <= data.Count(); ++point)
      benchmark::DoNotOptimize(ApparentResistivity(model, data.AB2(point)));
}

void BM_ForwardAndJacobian(benchmark::State& state) {
  const TLayerModel model = ModelWithLayers(static_cast<int>(state.range(0)));
  const TSoundingData data = EighteenPointSounding();
  std::array<double, 2 * kMaxLayers - 1> gradient;
  const std::span<double> used(gradient.data(), static_cast<std::size_t>(2 * model.LayerCount() - 1));
  for (auto _ : state)
    for (int point = 1; point <= data.Count(); ++point) {
      benchmark::DoNotOptimize(ApparentResistivityAndLogGradient(model, SpacingOf(data, point), used));
      benchmark::ClobberMemory();
    }
}

FitRequest ThreeLayerRequest() {
  FitRequest request;
  request.data = EighteenPointSounding();
  request.start = TLayerModel(3);
  request.start.SetResistivity(1, 40);
  request.start.SetResistivity(2, 20);
  request.start.SetResistivity(3, 60);
  request.start.SetThickness(1, 5);
  request.start.SetThickness(2, 30);
  return request;
}

void BM_FitModel(benchmark::State& state) {
  const FitRequest request = ThreeLayerRequest();
  int iterations = 0;
  for (auto _ : state) {
    const FitResult fit = FitModel(request);
    iterations = fit.iterations;
    benchmark::DoNotOptimize(fit.rmsPercent);
  }
  state.counters["lm_iterations"] = iterations;
}

void BM_AutoFit(benchmark::State& state) {
  const FitRequest request = ThreeLayerRequest();
  for (auto _ : state) benchmark::DoNotOptimize(AutoFit(request).rmsPercent);
}

void BM_ScanLayerCounts(benchmark::State& state) {
  const TSoundingData data = EighteenPointSounding();
  for (auto _ : state) benchmark::DoNotOptimize(ScanLayerCounts(data).suggestedLayerCount);
}

}  // namespace
}  // namespace kestrava

BENCHMARK(kestrava::BM_Forward)->Arg(3)->Arg(7);
BENCHMARK(kestrava::BM_ForwardAndJacobian)->Arg(3)->Arg(7);
BENCHMARK(kestrava::BM_FitModel)->Unit(benchmark::kMicrosecond);
BENCHMARK(kestrava::BM_AutoFit)->Unit(benchmark::kMillisecond);
BENCHMARK(kestrava::BM_ScanLayerCounts)->Unit(benchmark::kMillisecond);
