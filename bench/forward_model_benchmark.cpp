// ApparentResistivity against the exponentials of the recurrence: a loop
// making the same std::exp calls (one per layer boundary and sample) on the
// same arguments, and a loop making only those ApparentResistivity really
// makes (it skips arguments whose exponential is exactly zero). Run all in
// one process and compare the times per call. The apparent resistivity with
// a finite MN/2 is timed against the ideal one over the same spacings, for
// both engines (engine 0 the 70-coefficient filter, 1 the accurate one); the
// accurate ideal point is timed against the 70-coefficient one.
#include <benchmark/benchmark.h>

#include <cmath>

#include "data/example_data.h"
#include "model/apparent_resistivity.h"
#include "model/schlumberger_filter.h"
#include "model/spacing_apparent_resistivity.h"
#include "benchmark_models.h"

namespace kestrava {

namespace {

using bench::ModelWithLayers;

void BM_ApparentResistivity(benchmark::State& state) {
  const TLayerModel model = ModelWithLayers(static_cast<int>(state.range(0)));
  int point = 0;
  for (auto _ : state) {
    point = point % kExampleCount + 1;
    benchmark::DoNotOptimize(ApparentResistivity(model, ExampleAB2(point)));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_AccurateApparentResistivity(benchmark::State& state) {
  const TLayerModel model = ModelWithLayers(static_cast<int>(state.range(0)));
  int point = 0;
  for (auto _ : state) {
    point = point % kExampleCount + 1;
    benchmark::DoNotOptimize(ApparentResistivity(model, ExampleAB2(point), ForwardEngine::Accurate));
  }
  state.SetItemsProcessed(state.iterations());
}

// Args: layers, MN/2 in percent of AB/2 (0 ideal, 20 a field segment, 33
// as many nodes as Wenner, 90 five pieces), engine (0 filter70, 1 accurate).
void BM_SpacingApparentResistivity(benchmark::State& state) {
  const TLayerModel model = ModelWithLayers(static_cast<int>(state.range(0)));
  const double ratio = static_cast<double>(state.range(1)) / 100.0;
  const ForwardEngine engine = state.range(2) == 1 ? ForwardEngine::Accurate : ForwardEngine::Filter70;
  int point = 0;
  for (auto _ : state) {
    point = point % kExampleCount + 1;
    const double ab2 = ExampleAB2(point);
    benchmark::DoNotOptimize(ApparentResistivity(model, ElectrodeSpacing{ab2, ratio * ab2}, engine));
  }
  state.SetItemsProcessed(state.iterations());
}

template <bool kOnlyNonZero>
void BM_ExpCallsOfOneApparentResistivity(benchmark::State& state) {
  const TLayerModel model = ModelWithLayers(static_cast<int>(state.range(0)));
  const int n = model.LayerCount();
  int point = 0;
  for (auto _ : state) {
    point = point % kExampleCount + 1;
    double lambda = FilterStartFactor / ExampleAB2(point);
    double sum = 0.0;
    for (int k = 0; k < kFilterLength; ++k) {
      for (int i = n - 1; i >= 1; --i) {
        const double exponent = (-2.0 * model.Thickness(i)) * lambda;
        if (!kOnlyNonZero || exponent >= -746.0) sum += std::exp(exponent);
      }
      lambda = lambda / FilterStepRatio;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_ApparentResistivity)->Arg(3)->Arg(5)->Arg(7);
BENCHMARK(BM_AccurateApparentResistivity)->Arg(3)->Arg(5)->Arg(7);
BENCHMARK(BM_SpacingApparentResistivity)
    ->ArgNames({"layers", "mn2_percent", "engine"})
    ->ArgsProduct({{3, 7}, {0, 20, 33, 90}, {0, 1}});
BENCHMARK(BM_ExpCallsOfOneApparentResistivity<false>)->Name("BM_AllExpCalls")->Arg(3)->Arg(7);
BENCHMARK(BM_ExpCallsOfOneApparentResistivity<true>)->Name("BM_ExpCallsMade")->Arg(3)->Arg(7);

}  // namespace kestrava
