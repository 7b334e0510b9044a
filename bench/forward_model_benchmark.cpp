// ApparentResistivity against the exponentials of the recurrence: a loop
// making the same std::exp calls (one per layer boundary and sample) on the
// same arguments, and a loop making only those ApparentResistivity really
// makes (it skips arguments whose exponential is exactly zero). Run all in
// one process and compare the times per call.
#include <benchmark/benchmark.h>

#include <cmath>

#include "data/example_data.h"
#include "model/apparent_resistivity.h"
#include "model/schlumberger_filter.h"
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

BENCHMARK(BM_ApparentResistivity)->Arg(3)->Arg(7);
BENCHMARK(BM_ExpCallsOfOneApparentResistivity<false>)->Name("BM_AllExpCalls")->Arg(3)->Arg(7);
BENCHMARK(BM_ExpCallsOfOneApparentResistivity<true>)->Name("BM_ExpCallsMade")->Arg(3)->Arg(7);

}  // namespace kestrava
