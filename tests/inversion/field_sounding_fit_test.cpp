// Field soundings fitted as they were measured: Schlumberger in MN/2
// segments and Wenner reach the true model; the same numbers taken as ideal
// Schlumberger do not, which is the bias a fit of field data must avoid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "field_soundings.h"
#include "inversion/fit.h"
#include "inversion/layer_scan.h"
#include "sounding_fixtures.h"

namespace kestrava {
namespace {

using test::AsIdeal;
using test::Model;
using test::RequestFrom;

constexpr double kNoiseFreeRmsPercent = 0.01;
constexpr double kRecoveryTolerance = 1e-3;

// The largest relative error of any parameter of fitted against truth.
double WorstParameterError(const TLayerModel& fitted, const TLayerModel& truth) {
  double worst = 0;
  for (int i = 1; i <= truth.LayerCount(); ++i) {
    worst = std::max(worst, std::abs(fitted.Resistivity(i) / truth.Resistivity(i) - 1));
    if (i < truth.LayerCount()) worst = std::max(worst, std::abs(fitted.Thickness(i) / truth.Thickness(i) - 1));
  }
  return worst;
}

// A thin resistive layer between conductive ones, seen through dipoles up to
// a fifth of AB/2 (segments) or a third (Wenner).
TLayerModel Truth() { return Model({50, 500, 20}, {2, 8}); }
TLayerModel Start() { return Model({100, 200, 50}, {3, 5}); }

struct FieldCase {
  const char* name;
  TSoundingData data;
  // What taking the data as ideal costs at least (measured: segments 1.46 %
  // and 14 %, Wenner 1.34 % and 65 %).
  double idealRmsPercentAbove;
  double idealErrorAbove;
};

std::vector<FieldCase> Cases() {
  return {{"Schlumberger in three MN/2 segments", test::SegmentedSounding(Truth()), 1.0, 0.1},
          {"Wenner", test::WennerSounding(Truth()), 1.0, 0.5}};
}

TEST(FieldSoundingFit, WithItsOwnElectrodesReachesTheTrueModel) {
  for (const FieldCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const FitResult fit = FitModel(RequestFrom(c.data, Start()));
    EXPECT_LT(fit.rmsPercent, kNoiseFreeRmsPercent);
    EXPECT_LT(WorstParameterError(fit.model, Truth()), kRecoveryTolerance);

    // From automatic starts, and in the layer scan, as the window's Auto fit
    // and Suggest layers run them.
    const FitResult automatic = AutoFit(RequestFrom(c.data, TLayerModel(3)));
    EXPECT_LT(automatic.rmsPercent, kNoiseFreeRmsPercent);
    EXPECT_LT(WorstParameterError(automatic.model, Truth()), kRecoveryTolerance);
    const LayerScan scan = ScanLayerCounts(c.data);
    ASSERT_FALSE(scan.fits.empty());
    ASSERT_EQ(scan.fits.front().layerCount, 2);
    EXPECT_GT(scan.fits[0].rmsPercent, 1.0) << "two layers cannot fit";
    EXPECT_LT(scan.fits[1].rmsPercent, kNoiseFreeRmsPercent);
  }
}

TEST(FieldSoundingFit, TakenAsIdealSchlumbergerTheSameNumbersMissTheModel) {
  for (const FieldCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const FitResult fit = FitModel(RequestFrom(AsIdeal(c.data), Start()));
    EXPECT_GT(fit.rmsPercent, c.idealRmsPercentAbove);
    EXPECT_GT(WorstParameterError(fit.model, Truth()), c.idealErrorAbove);
    // Not a poor start: from the truth itself the ideal fit leaves it as far.
    const FitResult fromTruth = FitModel(RequestFrom(AsIdeal(c.data), Truth()));
    EXPECT_GT(fromTruth.rmsPercent, c.idealRmsPercentAbove);
    EXPECT_GT(WorstParameterError(fromTruth.model, Truth()), c.idealErrorAbove);
  }
}

}  // namespace
}  // namespace kestrava
