#include "inversion/layer_scan.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/example_data.h"
#include "inversion/data_error.h"
#include "job_test_support.h"
#include "sounding_fixtures.h"

namespace kestrava {
namespace {

using test::Model;
using test::NoisySounding;

TEST(ScanLayerCounts, SuggestsTheLayerCountOfTheEarthTheDataCameFrom) {
  const struct {
    TLayerModel truth;
  } cases[] = {{Model({50, 10, 80}, {9, 45})}, {Model({200, 40, 800, 20}, {3, 15, 60})}};
  for (const auto& c : cases) {
    const LayerScan scan = ScanLayerCounts(NoisySounding(c.truth, 0.01, 21));
    ASSERT_EQ(scan.fits.size(), 6u);
    for (std::size_t i = 0; i < scan.fits.size(); ++i) {
      const LayerCountFit& entry = scan.fits[i];
      EXPECT_EQ(entry.layerCount, static_cast<int>(i) + 2);
      EXPECT_EQ(entry.fit.model.LayerCount(), entry.layerCount);
      EXPECT_EQ(entry.rmsPercent, entry.fit.rmsPercent);
      const double m = 26;
      EXPECT_DOUBLE_EQ(entry.bic, m * std::log(entry.fit.logMisfit / m) + (2 * entry.layerCount - 1) * std::log(m));
      EXPECT_FALSE(entry.chiSquaredLimit);
    }
    // Computed values carry every digit: no rounding floor.
    EXPECT_LT(scan.roundingFloor, 1e-30);
    EXPECT_EQ(scan.suggestedLayerCount, c.truth.LayerCount());
    EXPECT_EQ(scan.criterion, LayerCountCriterion::Bic);
  }
}

TEST(ScanLayerCounts, SuggestsThreeLayersForTheBuiltInExample) {
  // Made from three layers and written with two decimals: four layers fit
  // the rounding better, which is no better fit.
  const LayerScan scan = ScanLayerCounts(ExampleSoundingData());
  EXPECT_EQ(scan.suggestedLayerCount, 3);
  EXPECT_GT(scan.roundingFloor, 0);
  ASSERT_GE(scan.fits.size(), 3u);
  EXPECT_LT(scan.fits[2].fit.logMisfit / kExampleCount, scan.roundingFloor);
}

TEST(ScanLayerCounts, FitsOnlyLayerCountsWithFewerParametersThanPoints) {
  const LayerScan scan = ScanLayerCounts(test::Sounding({1, 3, 10, 30, 100, 300}, {10, 12, 30, 60, 80, 85}));
  ASSERT_EQ(scan.fits.size(), 2u);  // 3 and 5 parameters; 4 layers would need 8 points
  EXPECT_EQ(scan.fits.back().layerCount, 3);
}

TEST(ScanLayerCounts, NeverSuggestsAModelThatFitsEveryPointExactly) {
  // Five points of a two-layer earth: three layers have five parameters,
  // meet every point whatever its noise, and no criterion can judge them.
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    const TSoundingData data = test::NoisySoundingAt(Model({50, 150}, {10}), {1, 3, 10, 30, 100}, 0.02, seed);
    const LayerScan scan = ScanLayerCounts(data);
    ASSERT_EQ(scan.fits.size(), 1u);
    EXPECT_EQ(scan.suggestedLayerCount, 2);
  }
}

TEST(ScanLayerCounts, WithErrorsSuggestsTheFewestLayersThatExplainTheData) {
  // The command line's test runs ten noise draws; three show the rule.
  const TLayerModel truth = Model({200, 40, 800, 20}, {3, 15, 60});
  for (std::uint64_t seed = 1; seed <= 3; ++seed) {
    const LayerScan scan = ScanLayerCounts(WithErrorPercent(NoisySounding(truth, 0.03, seed), 3));
    ASSERT_EQ(scan.criterion, LayerCountCriterion::ChiSquared) << seed;
    for (const LayerCountFit& entry : scan.fits) {
      const bool explains = *entry.fit.chiSquared <= *entry.chiSquaredLimit;
      if (entry.layerCount <= scan.suggestedLayerCount) {
        EXPECT_EQ(explains, entry.layerCount == scan.suggestedLayerCount) << entry.layerCount;
      }
    }
  }

  // An error far below the noise: no count explains the data, BIC decides.
  const LayerScan tooSmall = ScanLayerCounts(WithErrorPercent(NoisySounding(truth, 0.03, 1), 0.1));
  EXPECT_EQ(tooSmall.criterion, LayerCountCriterion::Bic);
}

TEST(ChiSquaredQuantile95, MatchesTablesOfTheChiSquaredDistribution) {
  // 95 % points from the standard tables.
  const struct {
    int degreesOfFreedom;
    double quantile;
  } cases[] = {{3, 7.815}, {10, 18.307}, {19, 30.144}, {25, 37.652}, {100, 124.342}};
  for (const auto& c : cases) EXPECT_NEAR(ChiSquaredQuantile95(c.degreesOfFreedom) / c.quantile, 1, 0.01) << c.degreesOfFreedom;
}

TEST(ScanLayerCounts, RefusesWhenNotEvenTwoLayersCanBeFitted) {
  try {
    ScanLayerCounts(test::Sounding({1, 10}, {10, 20}));
    ADD_FAILURE() << "not refused";
  } catch (const FitRefused& refused) {
    EXPECT_EQ(refused.Refusal(), FitRefusal::TooFewPoints);
  }
  EXPECT_THROW(ScanLayerCounts(TSoundingData()), FitRefused);
}

TEST(ScanLayerCounts, GivesTheSameScanForTheSameDataAndReportsProgress) {
  const TSoundingData data = NoisySounding(Model({50, 10, 80}, {9, 45}), 0.02, 22);
  test::ProgressLog log;
  const LayerScan a = ScanLayerCounts(data, {}, log.Control());
  const LayerScan b = ScanLayerCounts(data);
  ASSERT_EQ(a.fits.size(), b.fits.size());
  for (std::size_t i = 0; i < a.fits.size(); ++i) {
    EXPECT_EQ(a.fits[i].fit.model, b.fits[i].fit.model);
    EXPECT_EQ(a.fits[i].bic, b.fits[i].bic);
  }
  EXPECT_EQ(a.suggestedLayerCount, b.suggestedLayerCount);
  ASSERT_FALSE(log.done.empty());
  EXPECT_EQ(log.done.back(), log.total.back());

  test::StopAfterFirstStep stopper;
  EXPECT_THROW(ScanLayerCounts(data, {}, stopper.Control()), FitCancelled);
}

}  // namespace
}  // namespace kestrava
