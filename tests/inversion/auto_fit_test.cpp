#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "data/example_data.h"
#include "inversion/data_error.h"
#include "inversion/fit.h"
#include "job_test_support.h"
#include "model/spacing_apparent_resistivity.h"
#include "sounding_fixtures.h"

namespace kestrava {
namespace {

using test::Model;
using test::NoiseFreeSounding;
using test::NoisySounding;
using test::NoisySoundingAt;
using test::RequestFrom;

// Noise-free data are met to far below any noise a sounding carries.
constexpr double kNoiseFreeRmsPercent = 0.01;
// A fit of noisy data that found the data's optimum has at most the true
// model's misfit; this share above it allows for the last iterations of a
// fit crawling along a valley of equivalent models.
constexpr double kTrueMisfitShare = 1e-3;

FitRequest AutomaticRequest(const TSoundingData& data, int layers) {
  return RequestFrom(data, TLayerModel(layers));  // free start values 0: not read
}

// A KH sounding whose fit used to end in a local optimum (9 % RMS): a
// resistive and a conductive layer between conductive and resistive ends.
const TLayerModel kKhEarth = Model({10, 100, 5, 1000}, {20, 50, 100});

void ExpectReachesTheTruth(const TLayerModel& truth, const TSoundingData& data, bool noiseFree) {
  const FitResult fit = AutoFit(AutomaticRequest(data, truth.LayerCount()));
  if (noiseFree) {
    EXPECT_LT(fit.rmsPercent, kNoiseFreeRmsPercent);
  } else {
    EXPECT_LE(fit.logMisfit, test::LogMisfitOf(truth, data) * (1 + kTrueMisfitShare));
  }
  EXPECT_GE(fit.startsReachingBest, 1);
  EXPECT_LE(fit.startsReachingBest, fit.startsTried);
}

TEST(AutoFit, FindsTheKhEarthFromNoiseFreeAndNoisyData) {
  const std::vector<double> spacings = test::NineteenSpacings();
  {
    SCOPED_TRACE("noise-free");
    ExpectReachesTheTruth(kKhEarth, NoisySoundingAt(kKhEarth, spacings, 0, 0), true);
  }
  for (std::uint64_t seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE(seed);
    ExpectReachesTheTruth(kKhEarth, NoisySoundingAt(kKhEarth, spacings, 0.03, seed), false);
  }
}

TEST(AutoFit, ReachesTheTrueMisfitOfRandomResolvableEarths) {
  // 24 earths of 3, 4 and 5 layers, each noise-free and with 3 % noise.
  std::mt19937_64 engine(20240607);
  for (int i = 0; i < 24; ++i) {
    const TLayerModel truth = test::RandomResolvableModel(engine, 3 + i % 3);
    for (const double noise : {0.0, 0.03}) {
      SCOPED_TRACE(testing::Message() << "earth " << i << ", noise " << noise);
      ExpectReachesTheTruth(truth, NoisySoundingAt(truth, test::NineteenSpacings(), noise, 100 + i), noise == 0);
    }
  }
}

TEST(AutoFit, ReachesEarthsWithThinShallowLayers) {
  // Each used to end in a local optimum with a layer parked at the thickness
  // bound, the first at 8.3 % RMS while most starts "reached" it: a thin
  // conductive layer above a resistive one, and a thin resistive layer the
  // fit turned conductive.
  for (const TLayerModel& truth :
       {Model({153, 31, 470, 6.9}, {0.9, 0.86, 5.4}), Model({88.27, 241.9, 3.841}, {1.182, 0.4313}),
        Model({35.08, 151.8, 1.191}, {1.28, 0.5715})}) {
    SCOPED_TRACE(truth.LayerCount());
    const FitResult fit = AutoFit(AutomaticRequest(NoisySoundingAt(truth, test::NineteenSpacings(), 0, 0),
                                                   truth.LayerCount()));
    EXPECT_LT(fit.rmsPercent, kNoiseFreeRmsPercent);
    EXPECT_FALSE(fit.unexplained);
  }
}

TEST(AutoFit, ReachesAResistiveLayerBetweenTwoThinConductors) {
  // Conductor, resistor, conductor between 1 and 5 m under a resistive top:
  // no model of four layers holds it, so no split of the four-layer fit
  // leads to it, and the far quasi-random starts that do reach its valley
  // only after the screening's iterations. The search used to end at
  // 0.30 % RMS with two layers parked at the thickness bound.
  const TLayerModel truth = Model({123.1, 1.404, 14.54, 1.448, 53.81}, {1.001, 0.6548, 1.059, 2.289});
  const FitResult fit = AutoFit(AutomaticRequest(NoisySoundingAt(truth, test::NineteenSpacings(), 0, 0), 5));
  EXPECT_LT(fit.rmsPercent, kNoiseFreeRmsPercent);
  EXPECT_FALSE(fit.unexplained);
}

TEST(AutoFit, SaysWhenTheBestFitDoesNotExplainTheData) {
  // Three layers cannot carry the four-layer earth's curve (8 % RMS at best
  // against full-precision values); four can.
  const TLayerModel truth = Model({153, 31, 470, 6.9}, {0.9, 0.86, 5.4});
  const TSoundingData exact = NoisySoundingAt(truth, test::NineteenSpacings(), 0, 0);
  const FitResult tooFew = AutoFit(AutomaticRequest(exact, 3));
  EXPECT_GT(tooFew.rmsPercent, 5);
  EXPECT_TRUE(tooFew.unexplained);

  // Data with 3 % noise: within their error at 3 %, far beyond it at 0.5 %.
  const TSoundingData noisy = NoisySoundingAt(truth, test::NineteenSpacings(), 0.03, 5);
  EXPECT_FALSE(AutoFit(AutomaticRequest(WithErrorPercent(noisy, 3), 4)).unexplained);
  EXPECT_TRUE(AutoFit(AutomaticRequest(WithErrorPercent(noisy, 0.5), 4)).unexplained);
  // Without errors, 3 % of noise is what field data carry.
  EXPECT_FALSE(AutoFit(AutomaticRequest(noisy, 4)).unexplained);
}

TEST(AutoFit, RecoversModelsFromNoiseFreeDataWithoutAStart) {
  for (const TLayerModel& truth : {Model({50, 10, 80}, {9, 45}), Model({20, 200, 10}, {4, 30}),
                                   Model({200, 40, 800, 20}, {3, 15, 60})}) {
    const FitResult fit = AutoFit(AutomaticRequest(NoiseFreeSounding(truth), truth.LayerCount()));
    EXPECT_LT(fit.rmsPercent, kNoiseFreeRmsPercent);
    for (int i = 1; i <= truth.LayerCount(); ++i)
      EXPECT_NEAR(fit.model.Resistivity(i) / truth.Resistivity(i), 1, 1e-3) << "rho" << i;
  }
}

TEST(AutoFit, FitsTheBuiltInExampleWithThreeLayers) {
  // The example was made from a three-layer earth and written to two decimals.
  EXPECT_LT(AutoFit(AutomaticRequest(ExampleSoundingData(), 3)).rmsPercent, 0.5);
}

TEST(AutoFit, KeepsFixedStartValuesAndReadsNoFreeOnes) {
  FitRequest request = AutomaticRequest(NoisySounding(Model({50, 10, 80}, {9, 45}), 0.02, 4), 3);
  request.start.SetThickness(1, 9.5);
  request.SetSetup({ParameterKind::Thickness, 1}, {true, std::nullopt, std::nullopt});
  const FitResult fit = AutoFit(request);
  EXPECT_EQ(fit.model.Thickness(1), 9.5);
  EXPECT_LT(fit.rmsPercent, 3);
}

TEST(AutoFit, GivesTheSameResultForTheSameRequest) {
  const FitRequest request = AutomaticRequest(NoisySounding(Model({200, 40, 800, 20}, {3, 15, 60}), 0.03, 8), 4);
  const FitResult a = AutoFit(request);
  const FitResult b = AutoFit(request);
  EXPECT_EQ(a.model, b.model);
  EXPECT_EQ(a.calculated, b.calculated);
  EXPECT_EQ(a.rmsPercent, b.rmsPercent);
  EXPECT_EQ(a.iterations, b.iterations);
  EXPECT_EQ(a.startsReachingBest, b.startsReachingBest);
  EXPECT_EQ(a.startsTried, b.startsTried);
  EXPECT_EQ(a.evaluations, b.evaluations);
}

TEST(AutoFit, WeighsThePointsByTheirErrorsAndReportsChiSquared) {
  const TLayerModel truth = Model({50, 10, 80}, {9, 45});
  const TSoundingData noisy = NoisySounding(truth, 0.03, 6);
  EXPECT_FALSE(AutoFit(AutomaticRequest(noisy, 3)).chiSquared);
  const FitResult fit = AutoFit(AutomaticRequest(WithErrorPercent(noisy, 3), 3));
  ASSERT_TRUE(fit.chiSquared);
  EXPECT_DOUBLE_EQ(*fit.chiSquared, fit.logMisfit / noisy.Count());
  // Data with 3 % noise fit to their error: chi^2 near 1, a little below it
  // for the five parameters the fit takes from 26 points.
  EXPECT_GT(*fit.chiSquared, 0.5);
  EXPECT_LT(*fit.chiSquared, 1.3);
}

TEST(AutoFit, ReportsEachStepAndStopsWhenAskedInEveryPhase) {
  const FitRequest request = AutomaticRequest(NoiseFreeSounding(Model({50, 10, 80}, {9, 45})), 3);
  test::ProgressLog log;
  AutoFit(request, log.Control());
  ASSERT_GT(log.done.size(), 1u);
  for (std::size_t i = 0; i < log.done.size(); ++i) {
    EXPECT_EQ(log.done[i], static_cast<int>(i) + 1);
    EXPECT_EQ(log.total[i], static_cast<int>(log.done.size()));
  }

  // In the smooth models, in the search for two layers, and in the search
  // for three.
  const int steps = static_cast<int>(log.done.size());
  for (const int stopAfter : {1, 20, steps - 2}) {
    SCOPED_TRACE(stopAfter);
    test::StopAfterSteps stopper(stopAfter);
    EXPECT_THROW(AutoFit(request, stopper.Control()), FitCancelled);
    EXPECT_EQ(stopper.steps, stopAfter);
  }
}

// A point left out of a dipole-dipole sounding leaves it a dipole-dipole
// sounding: the smooth models that give the search its starts are computed
// where the other points' electrodes stood, as for the same data without
// that point at all, so the search takes the same course.
TEST(AutoFit, StartsFromThePointsInUseWithTheirOwnElectrodes) {
  const TLayerModel truth = Model({30, 300, 10}, {4, 12});
  std::vector<double> ab2{0.0}, measured{0.0}, a{0.0}, n{0.0};
  std::vector<ElectrodeSpacing> spacing{ElectrodeSpacing{}};
  for (const double dipole : {2.0, 10.0, 40.0})
    for (int separation = 1; separation <= 5; ++separation) {
      spacing.push_back(DipoleDipoleSpacing(dipole, separation));
      ab2.push_back(spacing.back().ab2);
      measured.push_back(ApparentResistivity(truth, spacing.back(), ForwardEngine::Accurate));
      a.push_back(dipole);
      n.push_back(separation);
    }
  TSoundingData withPoint(ab2, measured);
  withPoint.SetFourElectrodeGeometry(ElectrodeArray::DipoleDipole, spacing, a, n);
  withPoint.SetUsed(8, false);
  const auto without = [](std::vector<double> column) {
    column.erase(column.begin() + 8);
    return column;
  };
  std::vector<ElectrodeSpacing> fewer = spacing;
  fewer.erase(fewer.begin() + 8);
  TSoundingData withoutPoint(without(ab2), without(measured));
  withoutPoint.SetFourElectrodeGeometry(ElectrodeArray::DipoleDipole, fewer, without(a), without(n));
  // Point 8 is no extreme, so the default bounds are the same for both.
  for (const ParameterKind kind : {ParameterKind::Resistivity, ParameterKind::Thickness}) {
    ASSERT_EQ(DefaultBounds(withPoint, kind).min, DefaultBounds(withoutPoint, kind).min);
    ASSERT_EQ(DefaultBounds(withPoint, kind).max, DefaultBounds(withoutPoint, kind).max);
  }

  const FitResult left = AutoFit(AutomaticRequest(withPoint, 3));
  const FitResult gone = AutoFit(AutomaticRequest(withoutPoint, 3));
  EXPECT_EQ(left.model, gone.model);
  EXPECT_EQ(left.evaluations, gone.evaluations);
  EXPECT_EQ(left.startsTried, gone.startsTried);
  EXPECT_EQ(left.startsReachingBest, gone.startsReachingBest);
  EXPECT_LT(left.rmsPercent, kNoiseFreeRmsPercent);
}

TEST(AutoFit, RefusesLikeFitModel) {
  FitRequest request = AutomaticRequest({}, 3);
  EXPECT_THROW(AutoFit(request), FitRefused);
}

}  // namespace
}  // namespace kestrava
