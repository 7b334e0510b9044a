// The posterior sampler: without data it must return its prior (the check
// that every move's acceptance ratio is right), a half-space its closed
// form, a layered synthetic its model; a seed gives one answer whatever the
// threads; the time limit and a stop end a run as they say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stop_token>

#include "inversion/data_view.h"
#include "posterior/posterior_sampler.h"
#include "sounding_fixtures.h"

namespace kestrava {
namespace {

DataView ViewWithError(TSoundingData data, double percent) {
  data.SetErrorPercent(std::vector<double>(static_cast<std::size_t>(data.Count()) + 1, percent));
  return MakeDataView(data, {});
}

DataView ThreeLayerView() {
  return ViewWithError(test::NoisySoundingAt(DefaultLayerModel(), test::NineteenSpacings(), 0.03, 7), 3);
}

// The resistivity the posterior gives at a depth: the cell whose centre is nearest.
std::size_t CellAt(const PosteriorResult& result, double depth) {
  std::size_t nearest = 0;
  for (std::size_t i = 0; i < result.depth.size(); ++i)
    if (std::abs(std::log(result.depth[i] / depth)) < std::abs(std::log(result.depth[nearest] / depth))) nearest = i;
  return nearest;
}

TEST(PosteriorSampler, WithoutDataReturnsThePrior) {
  // Uniform in k (1 ... 4), in ln rho at every depth, and the interfaces
  // spread evenly in ln depth. A wrong birth or death ratio (a missing
  // 1 / range of ln rho, a proposal density left out) skews the layer
  // counts by far more than the tolerance; a wrong Jacobian of the
  // equivalence move the depths.
  PosteriorOptions options;
  options.dataTerm = false;
  options.maxLayers = 4;
  options.maxIterations = 20000;
  options.seconds = 600;
  options.essTarget = 1e9;
  const PosteriorResult result = SamplePosterior(ThreeLayerView(), options);
  EXPECT_EQ(result.stoppedBy, PosteriorStop::Iterations);
  ASSERT_EQ(result.layerCount.size(), 4u);
  for (const double p : result.layerCount) EXPECT_NEAR(p, 0.25, 0.03);
  const double lnMin = std::log(result.prior.resistivityMin);
  const double range = std::log(result.prior.resistivityMax) - lnMin;
  for (const std::size_t cell : {std::size_t{5}, std::size_t{30}, std::size_t{55}}) {
    EXPECT_NEAR((std::log(result.p05[cell]) - lnMin) / range, 0.05, 0.03) << cell;
    EXPECT_NEAR((std::log(result.p50[cell]) - lnMin) / range, 0.50, 0.05) << cell;
    EXPECT_NEAR((std::log(result.p95[cell]) - lnMin) / range, 0.95, 0.03) << cell;
  }
  // 1.5 interfaces a draw on average, over 60 cells even in ln depth: each
  // third of the range holds a third of them.
  const std::vector<double>& p = result.interfaceProbability;
  const double all = std::accumulate(p.begin(), p.end(), 0.0);
  EXPECT_NEAR(all, 1.5, 0.1);
  for (int third = 0; third < 3; ++third)
    EXPECT_NEAR(std::accumulate(p.begin() + 20 * third, p.begin() + 20 * (third + 1), 0.0) / all, 1.0 / 3, 0.04)
        << third;
}

TEST(PosteriorSampler, HalfSpaceMatchesItsClosedForm) {
  // One layer under points of equal error sigma: ln rho is normal about the
  // mean of ln rho_a with standard deviation sigma / sqrt(n) (the prior's
  // bounds lie hundreds of them away).
  TLayerModel halfSpace(1);
  halfSpace.SetResistivity(1, 100);
  const DataView view = ViewWithError(test::NoisySoundingAt(halfSpace, test::NineteenSpacings(), 0.03, 11), 3);
  double mean = 0;
  for (int point = 1; point <= view.points.Count(); ++point) mean += std::log(view.points.Measured(point));
  mean /= view.points.Count();
  const double sd = 0.03 / std::sqrt(view.points.Count());

  PosteriorOptions options;
  options.maxLayers = 1;
  options.seconds = 600;
  const PosteriorResult result = SamplePosterior(view, options);
  EXPECT_TRUE(result.converged);
  const std::size_t cell = CellAt(result, 10);
  EXPECT_NEAR(std::log(result.p50[cell]), mean, 0.2 * sd);
  EXPECT_NEAR(std::log(result.mean[cell]), mean, 0.2 * sd);
  EXPECT_NEAR((std::log(result.p95[cell]) - std::log(result.p05[cell])) / (2 * 1.6449), sd, 0.15 * sd);
}

TEST(PosteriorSampler, FindsAThreeLayerEarth) {
  // 50, 10 and 80 ohm.m over 9 m and 45 m, 19 points with 3 % noise.
  PosteriorOptions options;
  options.maxLayers = 6;
  options.maxIterations = 6000;
  options.seconds = 600;
  options.seed = 3;
  const PosteriorResult result = SamplePosterior(ThreeLayerView(), options);
  const auto mode = std::ranges::max_element(result.layerCount) - result.layerCount.begin() + 1;
  EXPECT_EQ(mode, 3);
  const struct {
    double depth, resistivity, factor;
  } truths[] = {{3, 50, 1.2}, {25, 10, 1.5}, {300, 80, 1.5}};
  for (const auto& truth : truths) {
    const std::size_t cell = CellAt(result, truth.depth);
    EXPECT_LT(std::abs(std::log(result.p50[cell] / truth.resistivity)), std::log(truth.factor)) << truth.depth;
    EXPECT_LE(result.p05[cell], truth.resistivity) << truth.depth;
    EXPECT_GE(result.p95[cell], truth.resistivity) << truth.depth;
  }
}

TEST(PosteriorSampler, OneSeedOneAnswerWhateverTheThreads) {
  PosteriorOptions options;
  options.chains = 3;
  options.maxLayers = 5;
  options.maxIterations = 300;
  options.seconds = 600;
  options.seed = 42;
  options.threads = 1;
  const PosteriorResult one = SamplePosterior(ThreeLayerView(), options);
  options.threads = 2;
  const PosteriorResult two = SamplePosterior(ThreeLayerView(), options);
  EXPECT_EQ(one.layerCount, two.layerCount);
  EXPECT_EQ(one.p50, two.p50);
  EXPECT_EQ(one.forwardCalls, two.forwardCalls);
  for (int m = 0; m < kPosteriorMoveCount; ++m)
    EXPECT_EQ(one.moves[static_cast<std::size_t>(m)].accepted, two.moves[static_cast<std::size_t>(m)].accepted);
  options.seed = 43;
  EXPECT_NE(SamplePosterior(ThreeLayerView(), options).p50, one.p50);
}

TEST(PosteriorSampler, TheTimeLimitEndsARunThatHasNotConverged) {
  PosteriorOptions options;
  options.seconds = 0.3;
  options.essTarget = 1e9;
  const PosteriorResult result = SamplePosterior(ThreeLayerView(), options);
  EXPECT_EQ(result.stoppedBy, PosteriorStop::Time);
  EXPECT_FALSE(result.converged);
  EXPECT_GT(result.samples, 0);
  EXPECT_EQ(result.depth.size(), result.p50.size());
}

TEST(PosteriorSampler, StopsWhenCancelled) {
  std::stop_source stop;
  JobControl control;
  control.stop = stop.get_token();
  control.progress = [&](int, int) { stop.request_stop(); };
  PosteriorOptions options;
  options.seconds = 5;
  options.essTarget = 1e9;
  // Progress comes each second; a run given 5 is stopped after the first.
  EXPECT_THROW(SamplePosterior(ThreeLayerView(), options, control), FitCancelled);
}

TEST(PosteriorSampler, RefusesOptionsOutOfRange) {
  const struct {
    const char* name;
    void (*change)(PosteriorOptions&);
  } cases[] = {
      {"no chain", [](PosteriorOptions& o) { o.chains = 0; }},
      {"no layer", [](PosteriorOptions& o) { o.maxLayers = 0; }},
      {"too many layers", [](PosteriorOptions& o) { o.maxLayers = kMostPosteriorLayers + 1; }},
      {"no time", [](PosteriorOptions& o) { o.seconds = 0; }},
      {"time not a number", [](PosteriorOptions& o) { o.seconds = std::nan(""); }},
      {"hot first", [](PosteriorOptions& o) { o.temperatures = {2, 3}; }},
      {"temperatures falling", [](PosteriorOptions& o) { o.temperatures = {1, 3, 2}; }},
  };
  for (const auto& c : cases) {
    PosteriorOptions options;
    c.change(options);
    EXPECT_THROW(SamplePosterior(ThreeLayerView(), options), std::invalid_argument) << c.name;
  }
  EXPECT_THROW(SamplePosterior(MakeDataView(TSoundingData(), {})), std::invalid_argument);
}

}  // namespace
}  // namespace kestrava
