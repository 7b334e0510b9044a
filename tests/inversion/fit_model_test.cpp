#include "inversion/fit.h"
#include "inversion/stop_scope.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <cstring>

#include "exact_soundings.h"
#include "model/accurate_sounding_curve.h"
#include "model/apparent_resistivity.h"
#include "sounding_fixtures.h"

namespace kestrava {
namespace {

using test::Model;
using test::NoiseFreeSounding;
using test::NoisySounding;
using test::RequestFrom;

constexpr double kNoiseFreeRmsPercent = 0.01;
// Noise-free data resolve the parameters of these models to far better than this.
constexpr double kRecoveryTolerance = 1e-3;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(std::optional<double> a, std::optional<double> b) {
  return a.has_value() == b.has_value() && (!a || SameBits(*a, *b));
}

void ExpectSameFit(const FitResult& a, const FitResult& b) {
  EXPECT_EQ(a.model, b.model);
  EXPECT_EQ(a.calculated, b.calculated);
  EXPECT_TRUE(SameBits(a.rmsPercent, b.rmsPercent));
  EXPECT_TRUE(SameBits(a.logMisfit, b.logMisfit));
  EXPECT_EQ(a.iterations, b.iterations);
  EXPECT_EQ(a.stopReason, b.stopReason);
  ASSERT_EQ(a.layers.size(), b.layers.size());
  for (std::size_t i = 0; i < a.layers.size(); ++i) {
    EXPECT_TRUE(SameBits(a.layers[i].resistivityFactor, b.layers[i].resistivityFactor));
    EXPECT_TRUE(SameBits(a.layers[i].thicknessFactor, b.layers[i].thicknessFactor));
    EXPECT_TRUE(SameBits(a.layers[i].conductanceFactor, b.layers[i].conductanceFactor));
  }
}

TEST(FitModel, RecoversResolvedModelsFromNoiseFreeData) {
  const struct {
    TLayerModel truth;
    TLayerModel start;
  } cases[] = {
      {Model({50, 10, 80}, {9, 45}), Model({40, 20, 60}, {5, 30})},
      {Model({50, 10, 80}, {9, 45}), Model({50, 50, 50}, {2, 100})},
      {Model({20, 200, 10}, {4, 30}), Model({30, 100, 30}, {8, 20})},
      {Model({200, 40, 800, 20}, {3, 15, 60}), Model({150, 60, 500, 30}, {5, 10, 40})},
  };
  for (const auto& c : cases) {
    const FitResult fit = FitModel(RequestFrom(NoiseFreeSounding(c.truth), c.start));
    EXPECT_LT(fit.rmsPercent, kNoiseFreeRmsPercent);
    EXPECT_TRUE(fit.stopReason == StopReason::ParameterChange || fit.stopReason == StopReason::MisfitChange)
        << StopReasonKey(fit.stopReason);
    for (int i = 1; i <= c.truth.LayerCount(); ++i) {
      EXPECT_NEAR(fit.model.Resistivity(i) / c.truth.Resistivity(i), 1, kRecoveryTolerance) << "rho" << i;
      if (i < c.truth.LayerCount()) {
        EXPECT_NEAR(fit.model.Thickness(i) / c.truth.Thickness(i), 1, kRecoveryTolerance) << "h" << i;
      }
    }
    EXPECT_EQ(fit.model.Thickness(fit.model.LayerCount()), kHalfSpaceThickness);
  }
}

TEST(FitModel, ReportsTheCurveApparentResistivityDrawsAndItsMisfit) {
  const TSoundingData data = NoisySounding(Model({50, 10, 80}, {9, 45}), 0.02, 7);
  const FitResult fit = FitModel(RequestFrom(data, Model({40, 20, 60}, {5, 30})));
  ASSERT_EQ(fit.calculated.size(), static_cast<std::size_t>(data.Count()));
  std::vector<double> ab2;
  for (int point = 1; point <= data.Count(); ++point) ab2.push_back(data.AB2(point));
  std::vector<double> curve(ab2.size());
  AccurateSoundingCurve(ab2).Calculate(fit.model, curve);
  double relative = 0, logMisfit = 0;
  for (int point = 1; point <= data.Count(); ++point) {
    const double calculated = fit.calculated[static_cast<std::size_t>(point - 1)];
    // The fit's own whole curve, which the point-by-point curve drawn for the
    // model meets within 1e-8.
    EXPECT_TRUE(SameBits(calculated, curve[static_cast<std::size_t>(point - 1)]));
    EXPECT_NEAR(calculated / ApparentResistivity(fit.model, data.AB2(point), ForwardEngine::Accurate), 1, 1e-8);
    relative += std::pow((calculated - data.Measured(point)) / data.Measured(point), 2);
    logMisfit += std::pow(std::log(calculated) - std::log(data.Measured(point)), 2);
  }
  EXPECT_DOUBLE_EQ(fit.rmsPercent, 100 * std::sqrt(relative / static_cast<double>(data.Count())));
  EXPECT_DOUBLE_EQ(fit.logMisfit, logMisfit);
  EXPECT_EQ(fit.freeParameters, 5);
  EXPECT_EQ(fit.layers[0].depth, 0);
  EXPECT_EQ(fit.layers[1].depth, *fit.layers[0].thickness);
  EXPECT_EQ(fit.layers[2].depth, *fit.layers[0].thickness + *fit.layers[1].thickness);
  EXPECT_FALSE(fit.layers[2].thickness);
  EXPECT_FALSE(fit.layers[2].conductance);
}

// A resistive layer over brine: data from the exact image series, on
// nineteen spacings from 1 to 1000 m. The accurate engine fits them to
// rounding and finds the earth; the 70-coefficient filter's bias (0.16 % at
// this contrast, 1.3 % at 1e-3) leaves an RMS of a few tenths of a percent
// and the base's resistivity several tenths of a percent off.
TEST(FitModel, RecoversExactTwoLayerEarthsOverAConductiveBase) {
  for (const double rho2 : {0.1, 0.01}) {
    SCOPED_TRACE(rho2);
    std::vector<double> measured;
    const std::vector<double> ab2 = test::NineteenSpacings();
    for (const double s : ab2) measured.push_back(static_cast<double>(exact::TwoLayerSchlumberger(100, rho2, 5, s)));
    FitRequest request = RequestFrom(test::Sounding(ab2, measured), Model({60, 1}, {3}));
    request.resistivity = {{false, 1e-4, 1e4}, {false, 1e-4, 1e4}};
    const FitResult fit = FitModel(request);
    EXPECT_LT(fit.rmsPercent, 0.01);
    EXPECT_NEAR(fit.model.Resistivity(1), 100, 100 * 1e-3);
    EXPECT_NEAR(fit.model.Resistivity(2), rho2, rho2 * 1e-3);
    EXPECT_NEAR(fit.model.Thickness(1), 5, 5 * 1e-3);

    request.forward = ForwardEngine::Filter70;
    EXPECT_GT(FitModel(request).rmsPercent, 0.1);
  }
}

TEST(FitModel, FitsNoisyDataToAboutTheNoiseLevel) {
  const TLayerModel truth = Model({50, 10, 80}, {9, 45});
  for (const double noise : {0.01, 0.03})
    for (const std::uint64_t seed : {1u, 2u}) {
      const FitResult fit = FitModel(RequestFrom(NoisySounding(truth, noise, seed), Model({40, 20, 60}, {5, 30})));
      // Five parameters fitted to 26 points take a little of the noise.
      EXPECT_GT(fit.rmsPercent, 100 * noise * 0.6) << noise << " seed " << seed;
      EXPECT_LT(fit.rmsPercent, 100 * noise * 1.3) << noise << " seed " << seed;
      // The default model's layers are well resolved: small factors that cover the truth.
      for (int i = 1; i <= 3; ++i) {
        const FittedLayer& layer = fit.layers[static_cast<std::size_t>(i - 1)];
        ASSERT_TRUE(layer.resistivityFactor) << "rho" << i;
        EXPECT_LT(*layer.resistivityFactor, 1.5);
        EXPECT_LT(std::abs(std::log(layer.resistivity / truth.Resistivity(i))), 4 * std::log(*layer.resistivityFactor))
            << "rho" << i;
      }
    }
}

TEST(FitModel, FindsTheTransverseResistanceOfAThinLayerButNotItsResistivityOrThickness) {
  // 2 m of 2000 ohm.m within 50 ohm.m: the curve knows T = h * rho, not h and
  // rho apart, and the factors say so.
  const TLayerModel truth = Model({50, 2000, 50}, {20, 2});
  const FitResult fit = FitModel(RequestFrom(NoisySounding(truth, 0.01, 3), Model({60, 300, 60}, {10, 5})));
  const FittedLayer& thin = fit.layers[1];
  EXPECT_NEAR(*thin.transverseResistance / 4000, 1, 0.05);
  EXPECT_LT(*thin.transverseResistanceFactor, 1.2);
  // Not determined at all counts as more than 5 too.
  EXPECT_GT(thin.resistivityFactor.value_or(HUGE_VAL), 5);
  EXPECT_GT(thin.thicknessFactor.value_or(HUGE_VAL), 5);
  EXPECT_GT(thin.conductanceFactor.value_or(HUGE_VAL), 5);
}

TEST(FitModel, GivesDepthFactorsFromTheThicknessesAbove) {
  const FitResult fit =
      FitModel(RequestFrom(NoisySounding(Model({100, 20, 300, 50}, {4, 12, 40}), 0.02, 7), Model({80, 30, 200, 60}, {3, 10, 30})));
  EXPECT_EQ(fit.layers[0].depthFactor, 1.0);  // the surface
  EXPECT_EQ(fit.layers[1].depthFactor, fit.layers[0].thicknessFactor);
  for (std::size_t i = 2; i < fit.layers.size(); ++i) {
    SCOPED_TRACE(i);
    // The deviation of a weighted sum is at most the weighted sum of the
    // deviations, and more than none.
    double bound = 0;
    for (std::size_t k = 0; k < i; ++k)
      bound += *fit.layers[k].thickness / fit.layers[i].depth * std::log(*fit.layers[k].thicknessFactor);
    ASSERT_TRUE(fit.layers[i].depthFactor);
    EXPECT_GT(*fit.layers[i].depthFactor, 1);
    EXPECT_LE(std::log(*fit.layers[i].depthFactor), bound * (1 + 1e-12));
  }
}

TEST(FitModel, KeepsFixedParametersBitForBit) {
  const double fixedRho = 12.345678901234567;
  const double fixedH = 7.1;
  FitRequest request = RequestFrom(NoisySounding(Model({50, 10, 80}, {9, 45}), 0.02, 5), Model({40, fixedRho, 60}, {fixedH, 30}));
  request.SetSetup({ParameterKind::Resistivity, 2}, {true, std::nullopt, std::nullopt});
  request.SetSetup({ParameterKind::Thickness, 1}, {true, std::nullopt, std::nullopt});
  const FitResult fit = FitModel(request);
  EXPECT_TRUE(SameBits(fit.model.Resistivity(2), fixedRho));
  EXPECT_TRUE(SameBits(fit.model.Thickness(1), fixedH));
  EXPECT_TRUE(fit.layers[1].resistivityFixed);
  EXPECT_TRUE(fit.layers[0].thicknessFixed);
  EXPECT_EQ(fit.layers[1].resistivityFactor, 1.0);
  EXPECT_EQ(fit.layers[0].thicknessFactor, 1.0);
  EXPECT_FALSE(fit.layers[0].resistivityFixed);
  EXPECT_EQ(fit.freeParameters, 3);
}

TEST(FitModel, WithEveryParameterFixedReturnsTheStartModel) {
  const TLayerModel start = Model({40, 20, 60}, {5, 30});
  FitRequest request = RequestFrom(NoiseFreeSounding(Model({50, 10, 80}, {9, 45})), start);
  for (const ParameterId id : ModelParameters(3)) request.SetSetup(id, {true, std::nullopt, std::nullopt});
  const FitResult fit = FitModel(request);
  EXPECT_EQ(fit.model, start);
  EXPECT_EQ(fit.stopReason, StopReason::NoFreeParameters);
  EXPECT_EQ(fit.iterations, 0);
  EXPECT_EQ(*fit.layers[0].conductanceFactor, 1);
}

TEST(FitModel, KeepsWithinTheBoundsAndFlagsAResultOnOne) {
  // The truth's 10 ohm.m lies below the allowed 15: the fit ends on that bound.
  FitRequest request = RequestFrom(NoiseFreeSounding(Model({50, 10, 80}, {9, 45})), Model({40, 20, 60}, {5, 30}));
  request.SetSetup({ParameterKind::Resistivity, 2}, {false, 15.0, 40.0});
  request.SetSetup({ParameterKind::Thickness, 2}, {false, 20.0, std::nullopt});
  const FitResult fit = FitModel(request);
  EXPECT_EQ(fit.model.Resistivity(2), 15.0);
  EXPECT_TRUE(fit.layers[1].resistivityAtBound);
  EXPECT_GE(fit.model.Thickness(2), 20.0);
  EXPECT_FALSE(fit.layers[0].resistivityAtBound);
  // A result on a bound is a valid start within the same bounds.
  request.start = fit.model;
  EXPECT_NO_THROW(FitModel(request));
}

TEST(FitModel, WithNoPointsToSpareCallsEveryParameterUnresolved) {
  const FitResult fit = FitModel(RequestFrom(test::Sounding({10, 100, 1000}, {30, 60, 90}), Model({30, 90}, {20})));
  EXPECT_FALSE(fit.layers[0].resistivityFactor);
  EXPECT_FALSE(fit.layers[0].thicknessFactor);
  EXPECT_TRUE(fit.layers[0].thickness);
}

TEST(FitModel, StopsAtTheIterationLimit) {
  FitRequest request = RequestFrom(NoisySounding(Model({50, 10, 80}, {9, 45}), 0.02, 9), Model({50, 50, 50}, {2, 100}));
  request.options.maxIterations = 2;
  const FitResult fit = FitModel(request);
  EXPECT_EQ(fit.stopReason, StopReason::IterationLimit);
  EXPECT_EQ(fit.iterations, 2);
}

TEST(FitModel, GivesTheSameResultForTheSameRequest) {
  const FitRequest request =
      RequestFrom(NoisySounding(Model({200, 40, 800, 20}, {3, 15, 60}), 0.03, 11), Model({100, 100, 100, 100}, {2, 10, 50}));
  ExpectSameFit(FitModel(request), FitModel(request));
}

TEST(FitModel, RefusesAStartModelThatCannotBeComputedAtTheSpacings) {
  // At the smallest subnormal AB/2 the filter's first abscissa overflows: no
  // model can be computed there, neither the given start nor an automatic one.
  TSoundingData data = NoiseFreeSounding(Model({50, 10, 80}, {9, 45}));
  data = test::WithPoint(data, 1, std::numeric_limits<double>::denorm_min(), data.Measured(1));
  const FitRequest request = RequestFrom(data, Model({50, 10, 80}, {9, 45}));
  for (const bool automatic : {false, true}) {
    SCOPED_TRACE(automatic ? "AutoFit" : "FitModel");
    try {
      automatic ? AutoFit(request) : FitModel(request);
      ADD_FAILURE() << "no refusal";
    } catch (const FitRefused& refused) {
      EXPECT_EQ(refused.Refusal(), FitRefusal::StartNotComputable);
      EXPECT_STREQ(refused.what(), "The start model cannot be computed at these spacings");
    }
  }
}

TEST(FitModel, ReportsAFiniteRmsForDataSpanningHundredsOfDecades) {
  // No model comes near both 1e-300 and 1e300 ohm.m: the relative misfit of
  // the small one is far beyond the doubles, squared or not.
  const FitResult fit =
      FitModel(RequestFrom(test::Sounding({1, 10, 100, 1000}, {1e-300, 1, 1e300, 1}), Model({1, 1}, {10})));
  EXPECT_TRUE(std::isfinite(fit.rmsPercent));
  EXPECT_GT(fit.rmsPercent, 1e100);
  for (const double value : fit.calculated) EXPECT_TRUE(std::isfinite(value));
}

}  // namespace
}  // namespace kestrava

namespace kestrava {
namespace {

// A single fit checks its job's stop request inside an evaluation, so a data
// set of a million points stops within one pass over a thousand of them, not
// at the end of the fit.
TEST(FitModel, StopsInsideAnEvaluationOnceItsJobIsAskedToStop) {
  std::vector<double> ab2;
  std::vector<double> measured;
  for (int i = 0; i < 5000; ++i) {
    ab2.push_back(std::pow(10.0, 3.0 * i / 5000));
    measured.push_back(ApparentResistivity(DefaultLayerModel(), ab2.back()) * (i % 2 == 0 ? 1.02 : 0.98));
  }
  const FitRequest request = test::RequestFrom(TSoundingData(ab2, measured), DefaultLayerModel());
  std::stop_source stop;
  stop.request_stop();
  {
    const StopScope scope(stop.get_token());
    EXPECT_THROW(FitModel(request), FitCancelled);
  }
  // Outside the job the same fit runs to its end.
  EXPECT_NO_THROW(FitModel(request));
}

}  // namespace
}  // namespace kestrava
