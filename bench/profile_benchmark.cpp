// The laterally constrained inversion of a line against the independent fits
// it starts from: 100 soundings of 20 points (AB/2 = 10^(i/6.33) m, 1 to
// 1000 m), four layers whose boundaries and resistivities drift smoothly
// along the line, 3 % noise (a fixed pattern), the data's error 3 %.
//   BM_IndependentFits  the automatic fit of every sounding alone
//   BM_LateralFit       the constrained fit of the line (20 % per 100 m) from
//                       those fits, which it needs first
// Run both in one process and compare the times: the constrained fit
// costs lateral / independent on top of the independent fits.
//   BM_ReadLongLine     a long table of the given number of stations, one
//                       row each, read into its soundings: the time per
//                       station should not grow with their number.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/apparent_resistivity.h"
#include "profile/lateral_inversion.h"
#include "profile/line_reading.h"

namespace kestrava {
namespace {

constexpr int kSoundings = 100;
constexpr int kPoints = 20;

std::vector<LineSounding> Line() {
  std::vector<LineSounding> line;
  for (int s = 0; s < kSoundings; ++s) {
    const double t = static_cast<double>(s) / (kSoundings - 1);
    TLayerModel earth(4);
    earth.SetResistivity(1, 120 * std::exp(0.4 * std::sin(6 * t)));
    earth.SetResistivity(2, 30 + 20 * t);
    earth.SetResistivity(3, 400 - 200 * t);
    earth.SetResistivity(4, 15);
    earth.SetThickness(1, 2 + t);
    earth.SetThickness(2, 8 + 6 * std::sin(3 * t));
    earth.SetThickness(3, 30 + 20 * t);
    std::vector<double> ab2{0.0};
    std::vector<double> measured{0.0};
    for (int k = 0; k < kPoints; ++k) {
      ab2.push_back(std::pow(10.0, k / 6.33));
      // A fixed pattern in place of noise, different at every sounding.
      const double noise = 0.03 * std::sin(12.9898 * (k + 1) + 78.233 * (s + 1));
      measured.push_back(ApparentResistivity(earth, ab2.back()) * std::exp(noise));
    }
    TSoundingData data(std::move(ab2), std::move(measured));
    data.SetErrorPercent(std::vector<double>(kPoints + 1, 3.0));
    line.push_back({std::move(data), 20.0 * s});
  }
  return line;
}

void BM_IndependentFits(benchmark::State& state) {
  const std::vector<LineSounding> line = Line();
  for (auto _ : state) benchmark::DoNotOptimize(IndependentFits(line, 4));
}
BENCHMARK(BM_IndependentFits)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LateralFit(benchmark::State& state) {
  const std::vector<LineSounding> line = Line();
  const std::vector<FitResult> independent = IndependentFits(line, 4);
  LateralOptions options;
  options.constraint = LateralConstraint{0.2, 100};
  LateralResult result;
  for (auto _ : state) benchmark::DoNotOptimize(result = FitLateral(line, independent, options));
  state.counters["iterations"] = result.iterations;
  state.counters["evaluations"] = result.evaluations;
  state.counters["chi2"] = result.chiSquared;
}
BENCHMARK(BM_LateralFit)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadLongLine(benchmark::State& state) {
  std::string table = "station,x,AB/2,rhoa\n";
  for (int i = 1; i <= state.range(0); ++i)
    table += "S" + std::to_string(i) + "," + std::to_string(10 * i) + ",1," + std::to_string(40 + i % 7) + "\n";
  for (auto _ : state) benchmark::DoNotOptimize(ReadLineStations(table, "line.csv"));
  state.counters["per station"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadLongLine)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrava
