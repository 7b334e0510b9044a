// The fit's costs against one forward evaluation of the same sounding:
// forward plus exact Jacobian against the forward alone (3 and 7 layers), one
// Levenberg-Marquardt fit of an 18-point three-layer sounding from a given
// start against one forward evaluation of those points, AutoFit and the 2 ... 7
// layer scan. Run all in one process and compare the times per call.
//
// The global search on nineteen spacings (AB/2 = 10^(i/6) m, i = 0 ... 18):
// AutoFit of five layers (and of the four-layer KH earth) against one
// five-layer forward evaluation of the same nineteen points, with the
// evaluations it made as a counter (smooth ones of 20 to 30 layers included,
// each counted once), and the smooth model alone.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "inversion/fit.h"
#include "inversion/layer_scan.h"
#include "inversion/smooth_model.h"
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
      benchmark::DoNotOptimize(ApparentResistivityAndLogGradient(model, data.Spacing(point), used));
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

std::vector<double> NineteenSpacings() {
  std::vector<double> ab2;
  for (int i = 0; i <= 18; ++i) ab2.push_back(std::pow(10.0, i / 6.0));
  return ab2;
}

// The five-layer model of the benchmarks, or the KH earth of four layers
// (10, 100, 5, 1000 ohm.m over 20, 50, 100 m).
TLayerModel NineteenPointEarth(int layers) {
  if (layers != 4) return ModelWithLayers(layers);
  TLayerModel model(4);
  const double rho[] = {10, 100, 5, 1000};
  const double h[] = {20, 50, 100, kHalfSpaceThickness};
  for (int i = 1; i <= 4; ++i) {
    model.SetResistivity(i, rho[i - 1]);
    model.SetThickness(i, h[i - 1]);
  }
  return model;
}

FitRequest NineteenPointRequest(int layers) {
  std::vector<double> ab2{0.0};
  std::vector<double> measured{0.0};
  for (const double spacing : NineteenSpacings()) {
    ab2.push_back(spacing);
    measured.push_back(ApparentResistivity(NineteenPointEarth(layers), spacing));
  }
  FitRequest request;
  request.data = TSoundingData(std::move(ab2), std::move(measured));
  request.start = TLayerModel(layers);
  return request;
}

void BM_ForwardNineteen(benchmark::State& state) {
  const TLayerModel model = ModelWithLayers(static_cast<int>(state.range(0)));
  const std::vector<double> ab2 = NineteenSpacings();
  for (auto _ : state)
    for (const double spacing : ab2) benchmark::DoNotOptimize(ApparentResistivity(model, spacing));
}

// Args: layers, engine (0 the 70-coefficient filter, as fits ran before the
// accurate engine; 1 the accurate engine they use now).
void BM_AutoFitNineteen(benchmark::State& state) {
  FitRequest request = NineteenPointRequest(static_cast<int>(state.range(0)));
  request.forward = state.range(1) == 1 ? ForwardEngine::Accurate : ForwardEngine::Filter70;
  FitResult fit;
  for (auto _ : state) {
    fit = AutoFit(request);
    benchmark::DoNotOptimize(fit.rmsPercent);
  }
  state.counters["evaluations"] = fit.evaluations;
  state.counters["starts"] = fit.startsTried;
  // The misfit it reached, for the scipy peer's success rule
  // (bench/scipy_fit_peer.py): the RMS of the log residuals in percent.
  state.counters["log_rms_percent"] = 100 * std::sqrt(fit.logMisfit / request.data.Count());
}

void BM_SmoothModelNineteen(benchmark::State& state) {
  const FitRequest request = NineteenPointRequest(4);
  SmoothModel smooth;
  for (auto _ : state) {
    smooth = FitSmoothModel(request.data);
    benchmark::DoNotOptimize(smooth.rmsPercent);
  }
  state.counters["evaluations"] = smooth.evaluations;
}

}  // namespace
}  // namespace kestrava

BENCHMARK(kestrava::BM_ForwardNineteen)->Arg(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(kestrava::BM_AutoFitNineteen)
    ->ArgNames({"layers", "engine"})
    ->ArgsProduct({{5, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(kestrava::BM_SmoothModelNineteen)->Unit(benchmark::kMillisecond);
BENCHMARK(kestrava::BM_Forward)->Arg(3)->Arg(7);
BENCHMARK(kestrava::BM_ForwardAndJacobian)->Arg(3)->Arg(7);
BENCHMARK(kestrava::BM_FitModel)->Unit(benchmark::kMicrosecond);
BENCHMARK(kestrava::BM_AutoFit)->Unit(benchmark::kMillisecond);
BENCHMARK(kestrava::BM_ScanLayerCounts)->Unit(benchmark::kMillisecond);
