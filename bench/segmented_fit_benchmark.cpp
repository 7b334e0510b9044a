// A three-layer fit of a field sounding in three overlapping MN/2 segments (24
// points, MN/2 = each segment's first AB/2 / 5) against the same fit of the
// same spacings taken as ideal: what fitting data as they were measured
// costs. The values are the default model's, each measured with its own
// electrodes, with a fixed +-2 % pattern standing in for noise; both fits
// start from the same model. Run both in one process and compare the times
// per fit (and the Levenberg-Marquardt iterations each took).
#include <benchmark/benchmark.h>

#include <vector>

#include "inversion/fit.h"
#include "model/spacing_apparent_resistivity.h"

namespace kestrava {
namespace {

TSoundingData SegmentedSounding(bool finiteMN2) {
  const std::vector<std::vector<double>> segments = {{1, 1.5, 2, 3, 4, 6, 8, 10},
                                                     {8, 10, 15, 20, 30, 40, 60, 80},
                                                     {60, 80, 100, 150, 200, 300, 400, 600}};
  std::vector<double> ab2{0.0}, mn2{0.0}, measured{0.0};
  for (const std::vector<double>& segment : segments)
    for (const double spacing : segment) {
      const ElectrodeSpacing electrodes{spacing, finiteMN2 ? segment.front() / 5 : 0.0};
      ab2.push_back(spacing);
      mn2.push_back(electrodes.mn2);
      measured.push_back(ApparentResistivity(DefaultLayerModel(), electrodes) * (ab2.size() % 2 == 0 ? 1.02 : 0.98));
    }
  TSoundingData data(std::move(ab2), std::move(measured));
  data.SetMN2(std::move(mn2));
  return data;
}

// Arg: 0 ideal (MN/2 -> 0), 1 each segment's finite MN/2.
void BM_SegmentedSoundingFit(benchmark::State& state) {
  FitRequest request;
  request.data = SegmentedSounding(state.range(0) == 1);
  request.start = TLayerModel(3);
  const double resistivity[] = {40, 20, 60}, thickness[] = {5, 30};
  for (int i = 1; i <= 3; ++i) request.start.SetResistivity(i, resistivity[i - 1]);
  for (int i = 1; i <= 2; ++i) request.start.SetThickness(i, thickness[i - 1]);
  int iterations = 0;
  for (auto _ : state) {
    const FitResult fit = FitModel(request);
    iterations = fit.iterations;
    benchmark::DoNotOptimize(fit.rmsPercent);
  }
  state.counters["lm_iterations"] = iterations;
}

}  // namespace
}  // namespace kestrava

BENCHMARK(kestrava::BM_SegmentedSoundingFit)->ArgName("finite_mn2")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
