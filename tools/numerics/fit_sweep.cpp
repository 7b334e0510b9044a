// How often the automatic fit finds the data's optimum, and at what cost: a
// seeded sweep over random layered earths of 3, 4 and 5 layers, each fitted
// with its own layer count from its noise-free curve and from the curve with
// 3 % log-normal noise, on nineteen spacings (AB/2 = 1 ... 1000 m, six to a
// decade). A fit reaches the optimum when
// - noise-free: its RMS is below kNoiseFreeRmsPercent (the truth's is 0);
// - noisy: its log misfit is at most the true model's, plus kNoisyShare of it.
// The earths are wider than the fit tests' random earths: the top layer
// 0.4 ... 8 m thick (so one or two boundaries may lie above the second
// spacing), each deeper layer 0.3 ... 2.5 times the depth above it, the
// deepest boundary at most 150 m down; neighbouring layers 2 ... 300 times
// more or less resistive and the whole model within a contrast of 1000, all
// inside 1 ... 10000 ohm.m. An earth is drawn again when one of its layers
// changes no apparent resistivity by kVisibleShare when it takes its upper
// neighbour's resistivity: such a layer is not in the data, and the sweep
// asks the search to find what the data hold.
//
// It also fits one hard earth of four layers with two boundaries above 2 m.
// Prints every miss and a summary; takes a few minutes.
//
//   fit_sweep [earths per layer count = 100] [first seed = 1] [only this layer count] [only this earth]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <vector>

#include "inversion/fit.h"
#include "model/apparent_resistivity.h"

namespace kestrava {
namespace {

constexpr double kNoiseFreeRmsPercent = 0.05;
constexpr double kNoisyShare = 1e-2;
constexpr double kVisibleShare = 0.05;
constexpr double kNoise = 0.03;
// Forward-equivalent evaluations a five-layer Auto fit may take; the sweep
// names every fit above it.
constexpr int kFiveLayerBudget = 3000;

double Uniform(std::mt19937_64& engine) { return (static_cast<double>(engine() >> 11) + 1.0) * 0x1.0p-53; }
double LogUniform(std::mt19937_64& engine, double low, double high) {
  return std::exp(std::log(low) + (std::log(high) - std::log(low)) * Uniform(engine));
}

std::vector<double> Spacings() {
  std::vector<double> ab2;
  for (int i = 0; i <= 18; ++i) ab2.push_back(std::pow(10.0, i / 6.0));
  return ab2;
}

// The data, and the truth's misfit, come from the forward model the fit uses:
// with another (the 70-coefficient filter against the accurate engine) the
// fit cannot follow the other's own error, some 0.05 to 0.1 % RMS, and a
// search that found the truth counted as a miss.
const ForwardEngine kEngine = FitRequest{}.forward;

std::vector<double> Curve(const TLayerModel& model, const std::vector<double>& ab2) {
  std::vector<double> rho;
  for (const double spacing : ab2) rho.push_back(ApparentResistivity(model, spacing, kEngine));
  return rho;
}

bool EveryLayerVisible(const TLayerModel& model, const std::vector<double>& ab2) {
  const std::vector<double> curve = Curve(model, ab2);
  for (int i = 2; i <= model.LayerCount(); ++i) {
    TLayerModel merged = model;
    merged.SetResistivity(i, model.Resistivity(i - 1));
    const std::vector<double> other = Curve(merged, ab2);
    double largest = 0;
    for (std::size_t k = 0; k < curve.size(); ++k) largest = std::max(largest, std::abs(std::log(other[k] / curve[k])));
    if (largest < kVisibleShare) return false;
  }
  return true;
}

TLayerModel RandomEarth(std::mt19937_64& engine, int layers, const std::vector<double>& ab2) {
  for (;;) {
    TLayerModel model(layers);
    double rho = LogUniform(engine, 3, 3000);
    double low = rho, high = rho;
    model.SetResistivity(1, rho);
    for (int i = 2; i <= layers; ++i) {
      const double contrast = LogUniform(engine, 2, 300);
      const bool up = Uniform(engine) <= 0.5;
      rho = up ? rho * contrast : rho / contrast;
      low = std::min(low, rho);
      high = std::max(high, rho);
      model.SetResistivity(i, rho);
    }
    double depth = 0;
    for (int i = 1; i < layers; ++i) {
      const double h = i == 1 ? LogUniform(engine, 0.4, 8) : depth * LogUniform(engine, 0.3, 2.5);
      model.SetThickness(i, h);
      depth += h;
    }
    model.SetThickness(layers, kHalfSpaceThickness);
    if (depth <= 150 && low >= 1 && high <= 1e4 && high / low <= 1000 && EveryLayerVisible(model, ab2)) return model;
  }
}

TSoundingData Sounding(const std::vector<double>& ab2, std::vector<double> rho, double noise, std::uint64_t seed) {
  std::mt19937_64 engine(seed);
  if (noise > 0)
    for (double& value : rho) {
      const double gaussian =
          std::sqrt(-2 * std::log(Uniform(engine))) * std::cos(2 * std::numbers::pi * Uniform(engine));
      value *= std::exp(noise * gaussian);
    }
  std::vector<double> x{0.0};
  std::vector<double> y{0.0};
  x.insert(x.end(), ab2.begin(), ab2.end());
  y.insert(y.end(), rho.begin(), rho.end());
  return TSoundingData(std::move(x), std::move(y));
}

double LogMisfit(const TLayerModel& model, const TSoundingData& data) {
  double sum = 0;
  for (int k = 1; k <= data.Count(); ++k) {
    const double r = std::log(ApparentResistivity(model, data.AB2(k), kEngine) / data.Measured(k));
    sum += r * r;
  }
  return sum;
}

void Print(const char* what, const TLayerModel& model) {
  std::printf("%s rho", what);
  for (int i = 1; i <= model.LayerCount(); ++i) std::printf(" %.4g", model.Resistivity(i));
  std::printf(" h");
  for (int i = 1; i < model.LayerCount(); ++i) std::printf(" %.4g", model.Thickness(i));
  std::printf("\n");
}

struct Tally {
  int fits = 0;
  int reached = 0;
  long long evaluations = 0;
  int mostEvaluations = 0;
  char most[96] = "";  // the fit that took them
};

// Fits data with truth's layer count; returns whether it reached truth's misfit.
bool FitOne(const TLayerModel& truth, const TSoundingData& data, bool noiseFree, Tally& tally, const char* label) {
  FitRequest request;
  request.data = data;
  request.start = TLayerModel(truth.LayerCount());
  const FitResult fit = AutoFit(request);
  const double truthMisfit = LogMisfit(truth, data);
  const bool reached = noiseFree ? fit.rmsPercent < kNoiseFreeRmsPercent : fit.logMisfit <= truthMisfit * (1 + kNoisyShare);
  ++tally.fits;
  tally.reached += reached ? 1 : 0;
  tally.evaluations += fit.evaluations;
  if (fit.evaluations > tally.mostEvaluations) {
    tally.mostEvaluations = fit.evaluations;
    std::snprintf(tally.most, sizeof tally.most, "%s", label);
  }
  if (truth.LayerCount() == 5 && fit.evaluations > kFiveLayerBudget)
    std::printf("OVER %s: %d evaluations, rms %.3f %%\n", label, fit.evaluations, fit.rmsPercent);
  if (!reached) {
    std::printf("MISS %s: rms %.3f %% (truth %.3f %%), %d of %d starts, %d evaluations, %d iterations, %s\n", label,
                fit.rmsPercent, 100 * std::sqrt(truthMisfit / data.Count()), fit.startsReachingBest, fit.startsTried,
                fit.evaluations, fit.iterations, StopReasonText(fit.stopReason));
    Print("  truth", truth);
    Print("  fit  ", fit.model);
  }
  return reached;
}

int Main(int argc, char** argv) {
  const int perCount = argc > 1 ? std::atoi(argv[1]) : 100;
  const std::uint64_t firstSeed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  // A miss looked at again alone: the earths before it are drawn all the same.
  const int onlyLayers = argc > 3 ? std::atoi(argv[3]) : 0;
  const int onlyEarth = argc > 4 ? std::atoi(argv[4]) : -1;
  const std::vector<double> ab2 = Spacings();
  const auto began = std::chrono::steady_clock::now();

  Tally hard;
  TLayerModel hardEarth(4);
  const double hardRho[] = {153, 31, 470, 6.9};
  const double hardH[] = {0.9, 0.86, 5.4};
  for (int i = 1; i <= 4; ++i) hardEarth.SetResistivity(i, hardRho[i - 1]);
  for (int i = 1; i <= 3; ++i) hardEarth.SetThickness(i, hardH[i - 1]);
  hardEarth.SetThickness(4, kHalfSpaceThickness);
  if (onlyLayers == 0)
    FitOne(hardEarth, Sounding(ab2, Curve(hardEarth, ab2), 0, 0), true, hard, "hard 4-layer earth, noise-free");

  Tally tallies[3][2];
  for (int layers = 3; layers <= 5; ++layers) {
    if (onlyLayers != 0 && layers != onlyLayers) continue;
    std::mt19937_64 engine(firstSeed * 1000 + static_cast<std::uint64_t>(layers));
    for (int i = 0; i < perCount; ++i) {
      const TLayerModel truth = RandomEarth(engine, layers, ab2);
      if (onlyEarth >= 0 && i != onlyEarth) continue;
      const std::vector<double> curve = Curve(truth, ab2);
      for (int noisy = 0; noisy <= 1; ++noisy) {
        char label[96];
        std::snprintf(label, sizeof label, "%d layers, earth %d, %s", layers, i, noisy ? "3 % noise" : "noise-free");
        const std::uint64_t noiseSeed = firstSeed * 100000 + static_cast<std::uint64_t>(layers * 1000 + i);
        FitOne(truth, Sounding(ab2, curve, noisy ? kNoise : 0, noiseSeed), noisy == 0, tallies[layers - 3][noisy], label);
      }
      std::fflush(stdout);
    }
  }

  std::printf("\nseeds: earths %llu * 1000 + layers, noise %llu * 100000 + layers * 1000 + earth\n",
              static_cast<unsigned long long>(firstSeed), static_cast<unsigned long long>(firstSeed));
  if (hard.fits > 0) std::printf("hard 4-layer earth: %s\n", hard.reached ? "reached" : "missed");
  int reached[2] = {0, 0}, fits[2] = {0, 0};
  for (int layers = 3; layers <= 5; ++layers)
    for (int noisy = 0; noisy <= 1; ++noisy) {
      const Tally& t = tallies[layers - 3][noisy];
      reached[noisy] += t.reached;
      fits[noisy] += t.fits;
      std::printf("%d layers, %-10s: reached %3d of %3d; evaluations mean %6.0f, most %6d (%s)\n", layers,
                  noisy ? "3 % noise" : "noise-free", t.reached, t.fits,
                  t.fits ? static_cast<double>(t.evaluations) / t.fits : 0.0, t.mostEvaluations, t.most);
    }
  std::printf("all: noise-free %d of %d, 3 %% noise %d of %d; %.0f s\n", reached[0], fits[0], reached[1], fits[1],
              std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
  return 0;
}

}  // namespace
}  // namespace kestrava

int main(int argc, char** argv) { return kestrava::Main(argc, argv); }
