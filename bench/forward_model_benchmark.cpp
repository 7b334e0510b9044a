// ApparentResistivity against the exponentials of the recurrence: a loop
// making the same std::exp calls (one per layer boundary and sample) on the
// same arguments, and a loop making only those ApparentResistivity really
// makes (it skips arguments whose exponential is exactly zero). Run all in
// one process and compare the times per call. The apparent resistivity with
// a finite MN/2 is timed against the ideal one over the same spacings, for
// both engines (engine 0 the 70-coefficient filter, 1 the accurate one, which
// takes a finite MN/2 from two potentials); the accurate ideal point is timed
// against the 70-coefficient one. BM_AccurateMeanOfIdealCurve is the mean of
// the accurate ideal curve over the dipole (SpacingQuadrature), the way the
// accurate engine took a finite MN/2 before the potentials, and the way it
// still takes one beyond the J0 filter's reach (BM_ResistiveBase: a resistive
// base under a conductive cover, whose short spacings take that path).
//
// A whole curve: nineteen spacings (AB/2 = 10^(i/6) m, i = 0 ... 18) of the
// accurate engine, from one set of kernel samples (AccurateSoundingCurve)
// against nineteen single-spacing evaluations, with and without the
// log-gradient (the fits' exact Jacobian), for the ideal array, Wenner and
// dipole-dipole.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "data/example_data.h"
#include "model/accurate_apparent_resistivity.h"
#include "model/accurate_sounding_curve.h"
#include "model/apparent_resistivity.h"
#include "model/electrode_spacing.h"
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

// Args: layers, MN/2 in thousandths of AB/2 (0 ideal, 1 a near-ideal dipole,
// 200 a field segment, 333 Wenner, 900 five pieces of the quadrature),
// engine (0 filter70, 1 accurate).
void BM_SpacingApparentResistivity(benchmark::State& state) {
  const TLayerModel model = ModelWithLayers(static_cast<int>(state.range(0)));
  const double ratio = static_cast<double>(state.range(1)) / 1000.0;
  const ForwardEngine engine = state.range(2) == 1 ? ForwardEngine::Accurate : ForwardEngine::Filter70;
  int point = 0;
  for (auto _ : state) {
    point = point % kExampleCount + 1;
    const double ab2 = ExampleAB2(point);
    benchmark::DoNotOptimize(ApparentResistivity(model, ElectrodeSpacing{ab2, ratio * ab2}, engine));
  }
  state.SetItemsProcessed(state.iterations());
}

// Args: layers, n of a dipole-dipole point whose (n + 1) a is the example's
// AB/2 (n = 4 takes the potentials, 15 the ideal curve's integrals); beside
// BM_AccurateApparentResistivity for the cost against an ideal point.
void BM_DipoleDipoleApparentResistivity(benchmark::State& state) {
  const TLayerModel model = ModelWithLayers(static_cast<int>(state.range(0)));
  const double n = static_cast<double>(state.range(1));
  int point = 0;
  for (auto _ : state) {
    point = point % kExampleCount + 1;
    const double a = ExampleAB2(point) / (n + 1);
    benchmark::DoNotOptimize(ApparentResistivity(model, DipoleDipoleSpacing(a, n), ForwardEngine::Accurate));
  }
  state.SetItemsProcessed(state.iterations());
}

// Args: layers, MN/2 in thousandths of AB/2.
void BM_AccurateMeanOfIdealCurve(benchmark::State& state) {
  const TLayerModel model = ModelWithLayers(static_cast<int>(state.range(0)));
  const double ratio = static_cast<double>(state.range(1)) / 1000.0;
  int point = 0;
  for (auto _ : state) {
    point = point % kExampleCount + 1;
    const double ab2 = ExampleAB2(point);
    const SpacingQuadrature rule(ElectrodeSpacing{ab2, ratio * ab2});
    double sum = 0.0;
    for (int i = 0; i < rule.NodeCount(); ++i)
      sum += rule.Node(i).weight * ApparentResistivity(model, rule.Node(i).spacing, ForwardEngine::Accurate);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations());
}

// Args: MN/2 in thousandths of AB/2 (0 ideal). 10 ohm.m, 5 m thick, on
// 10000 ohm.m: spacings below about 4 m take the mean of the ideal curve.
void BM_ResistiveBase(benchmark::State& state) {
  TLayerModel model(2);
  model.SetResistivity(1, 10);
  model.SetResistivity(2, 1e4);
  model.SetThickness(1, 5);
  model.SetThickness(2, kHalfSpaceThickness);
  const double ratio = static_cast<double>(state.range(0)) / 1000.0;
  int point = 0;
  for (auto _ : state) {
    point = point % kExampleCount + 1;
    const double ab2 = ExampleAB2(point);
    benchmark::DoNotOptimize(ApparentResistivity(model, ElectrodeSpacing{ab2, ratio * ab2}, ForwardEngine::Accurate));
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

// Nineteen points at AB/2 (or the abscissa) 10^(i/6) m of an array: 0 ideal
// Schlumberger, 1 Wenner, 2 dipole-dipole n = 3 (the last two take the
// potential form).
std::vector<ElectrodeSpacing> NineteenSpacings(int array = 0) {
  std::vector<ElectrodeSpacing> spacings;
  for (int i = 0; i <= 18; ++i) {
    const double at = std::pow(10.0, i / 6.0);
    spacings.push_back(array == 1   ? ElectrodeSpacing{at, at / 3}
                       : array == 2 ? DipoleDipoleSpacing(at / 4, 3)
                                    : ElectrodeSpacing{at});
  }
  return spacings;
}

// Args: layers, array (as NineteenSpacings).
void BM_AccurateNineteenPoints(benchmark::State& state) {
  const TLayerModel model = ModelWithLayers(static_cast<int>(state.range(0)));
  const std::vector<ElectrodeSpacing> spacings = NineteenSpacings(static_cast<int>(state.range(1)));
  for (auto _ : state)
    for (const ElectrodeSpacing& spacing : spacings) benchmark::DoNotOptimize(AccurateApparentResistivity(model, spacing));
}

void BM_AccurateNineteenPointCurve(benchmark::State& state) {
  const TLayerModel model = ModelWithLayers(static_cast<int>(state.range(0)));
  const AccurateSoundingCurve curve(NineteenSpacings(static_cast<int>(state.range(1))));
  std::vector<double> values(curve.Size());
  for (auto _ : state) {
    curve.Calculate(model, values);
    benchmark::ClobberMemory();
  }
}

void BM_AccurateNineteenPointsWithGradient(benchmark::State& state) {
  const TLayerModel model = ModelWithLayers(static_cast<int>(state.range(0)));
  const std::vector<ElectrodeSpacing> spacings = NineteenSpacings(static_cast<int>(state.range(1)));
  std::vector<double> gradient(static_cast<std::size_t>(2 * model.LayerCount() - 1));
  for (auto _ : state)
    for (const ElectrodeSpacing& spacing : spacings) {
      benchmark::DoNotOptimize(AccurateApparentResistivityAndLogGradient(model, spacing, gradient));
      benchmark::ClobberMemory();
    }
}

void BM_AccurateNineteenPointCurveWithGradient(benchmark::State& state) {
  const TLayerModel model = ModelWithLayers(static_cast<int>(state.range(0)));
  const AccurateSoundingCurve curve(NineteenSpacings(static_cast<int>(state.range(1))));
  std::vector<double> values(curve.Size());
  std::vector<double> gradients(curve.Size() * static_cast<std::size_t>(2 * model.LayerCount() - 1));
  for (auto _ : state) {
    curve.CalculateWithLogGradient(model, values, gradients);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_AccurateNineteenPoints)
    ->ArgNames({"layers", "array"})
    ->ArgsProduct({{5}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AccurateNineteenPointCurve)
    ->ArgNames({"layers", "array"})
    ->ArgsProduct({{5}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AccurateNineteenPointsWithGradient)
    ->ArgNames({"layers", "array"})
    ->ArgsProduct({{5}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AccurateNineteenPointCurveWithGradient)
    ->ArgNames({"layers", "array"})
    ->ArgsProduct({{5}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApparentResistivity)->Arg(3)->Arg(5)->Arg(7);
BENCHMARK(BM_AccurateApparentResistivity)->Arg(3)->Arg(5)->Arg(7);
BENCHMARK(BM_SpacingApparentResistivity)
    ->ArgNames({"layers", "mn2_permille", "engine"})
    ->ArgsProduct({{3, 7}, {0, 1, 200, 333, 900}, {0, 1}});
BENCHMARK(BM_DipoleDipoleApparentResistivity)->ArgNames({"layers", "n"})->ArgsProduct({{3, 7}, {1, 4, 15}});
BENCHMARK(BM_AccurateMeanOfIdealCurve)->ArgNames({"layers", "mn2_permille"})->ArgsProduct({{3, 7}, {1, 200, 333, 900}});
BENCHMARK(BM_ResistiveBase)->ArgName("mn2_permille")->Arg(0)->Arg(200)->Arg(900);
BENCHMARK(BM_ExpCallsOfOneApparentResistivity<false>)->Name("BM_AllExpCalls")->Arg(3)->Arg(7);
BENCHMARK(BM_ExpCallsOfOneApparentResistivity<true>)->Name("BM_ExpCallsMade")->Arg(3)->Arg(7);

}  // namespace kestrava
