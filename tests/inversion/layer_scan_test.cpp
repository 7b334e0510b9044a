#include "inversion/layer_scan.h"

#include <gtest/gtest.h>

#include <cmath>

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
    }
    EXPECT_EQ(scan.suggestedLayerCount, c.truth.LayerCount());
  }
}

TEST(ScanLayerCounts, FitsOnlyLayerCountsWithNoMoreParametersThanPoints) {
  const LayerScan scan = ScanLayerCounts(test::Sounding({1, 3, 10, 30, 100, 300}, {10, 12, 30, 60, 80, 85}));
  ASSERT_EQ(scan.fits.size(), 2u);  // 3 and 5 parameters; 4 layers would need 7 points
  EXPECT_EQ(scan.fits.back().layerCount, 3);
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
