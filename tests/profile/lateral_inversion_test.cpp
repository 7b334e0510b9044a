#include "profile/lateral_inversion.h"
#include "profile/line_weights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sounding_fixtures.h"

namespace kestrava {
namespace {

TEST(LateralInversion, ConstraintSigmaGrowsWithTheGap) {
  const LateralConstraint twentyPer100{0.2, 100};
  const struct {
    double gap;
    double sigma;
  } cases[] = {{100, std::log(1.2)}, {200, 2 * std::log(1.2)}, {50, std::log(1.2) / 2},
               {0, std::log(1.2) / 100}, {-100, std::log(1.2)}};
  for (const auto& c : cases) EXPECT_NEAR(ConstraintSigma(twentyPer100, c.gap), c.sigma, 1e-15) << c.gap;
}

// Fifteen soundings 100 m apart over 100 ohm.m, 4 m thick, on 20 ohm.m
// whose base (the second boundary) dips from 10 m to 30 m along the line,
// on 400 ohm.m; fourteen spacings from 1 to 400 m, 3 % noise. The conductive
// layer is known mostly by its conductance, so alone each sounding trades
// its resistivity against its thickness and the base scatters.
class SyntheticLine : public ::testing::Test {
 protected:
  static constexpr int kStations = 15;

  static double TrueBase(int station) { return 10 + 20.0 * station / (kStations - 1); }

  static void SetUpTestSuite() {
    std::vector<double> ab2;
    for (int i = 0; i <= 13; ++i) ab2.push_back(std::pow(10.0, i / 5.0));
    for (int s = 0; s < kStations; ++s) {
      const TLayerModel earth = test::Model({100, 20, 400}, {4, TrueBase(s) - 4});
      TSoundingData data = test::NoisySoundingAt(earth, ab2, 0.03, 1000 + static_cast<std::uint64_t>(s));
      data.SetErrorPercent(std::vector<double>(static_cast<std::size_t>(data.Count()) + 1, 3.0));
      line_->push_back({data, 100.0 * s});
    }
    *independent_ = IndependentFits(*line_, 3);
  }

  // The RMS of ln(base found / true base) over the line.
  static double BaseError(const std::vector<TLayerModel>& models) {
    double sum = 0;
    for (int s = 0; s < kStations; ++s) {
      const TLayerModel& m = models[static_cast<std::size_t>(s)];
      sum += std::pow(std::log((m.Thickness(1) + m.Thickness(2)) / TrueBase(s)), 2);
    }
    return std::sqrt(sum / kStations);
  }

  static std::vector<TLayerModel> Models(const LateralResult& result) {
    std::vector<TLayerModel> models;
    for (const LateralSoundingResult& s : result.soundings) models.push_back(s.fit.model);
    return models;
  }

  static inline std::vector<LineSounding>* line_ = new std::vector<LineSounding>;
  static inline std::vector<FitResult>* independent_ = new std::vector<FitResult>;
};

// The figures at these seeds: the independent fits miss the base by 0.32
// (RMS of the log ratio, about 32 %), the constrained line (20 % per 100 m)
// by 0.056 in 12 iterations, at a chi^2 of 0.61.
TEST_F(SyntheticLine, ConstraintsBringTheBaseCloserToTheTruth) {
  std::vector<TLayerModel> alone;
  for (const FitResult& fit : *independent_) alone.push_back(fit.model);
  LateralOptions options;
  options.constraint = LateralConstraint{0.2, 100};
  const LateralResult lateral = FitLateral(*line_, *independent_, options);
  const double aloneError = BaseError(alone);
  const double lateralError = BaseError(Models(lateral));
  RecordProperty("independent_base_error", std::to_string(aloneError));
  RecordProperty("lateral_base_error", std::to_string(lateralError));
  EXPECT_LT(lateralError, 0.5 * aloneError);
  EXPECT_LT(lateral.chiSquared, 1.5);
  ASSERT_EQ(lateral.soundings.size(), static_cast<std::size_t>(kStations));
  for (const LateralSoundingResult& s : lateral.soundings) {
    EXPECT_FALSE(s.errorEstimated);
    EXPECT_EQ(s.fit.calculated.size(), 14u);
    // A neighbour's data resolve what the sounding's own may not.
    for (const FittedLayer& layer : s.fit.layers) EXPECT_TRUE(layer.resistivityFactor.has_value());
  }
}

// Without constraints the line is the independent fits; constraints too
// weak to matter leave every sounding's misfit and what its data determine
// (the conductance of the conductive layer) where the fit alone put them,
// though the line may move along the valley of equivalent models each
// sounding alone stopped in.
TEST_F(SyntheticLine, WithoutConstraintsTheIndependentFitsStand) {
  const LateralResult unconstrained = FitLateral(*line_, *independent_, LateralOptions{});
  LateralOptions weak;
  weak.constraint = LateralConstraint{1e6, 100};
  const LateralResult loose = FitLateral(*line_, *independent_, weak);
  EXPECT_EQ(unconstrained.iterations, 0);
  EXPECT_EQ(unconstrained.constraintMisfit, 0);
  for (int s = 0; s < kStations; ++s) {
    const FitResult& alone = (*independent_)[static_cast<std::size_t>(s)];
    const FitResult& off = unconstrained.soundings[static_cast<std::size_t>(s)].fit;
    EXPECT_EQ(off.model, alone.model) << s;
    EXPECT_EQ(off.layers[1].thicknessFactor, alone.layers[1].thicknessFactor) << s;
    EXPECT_NEAR(off.rmsPercent, alone.rmsPercent, 1e-9) << s;
    EXPECT_NEAR(off.logMisfit, alone.logMisfit, 1e-9) << s;
    const FitResult& weakFit = loose.soundings[static_cast<std::size_t>(s)].fit;
    EXPECT_NEAR(weakFit.rmsPercent, alone.rmsPercent, 1e-3) << s;
    EXPECT_NEAR(std::log(*weakFit.layers[1].conductance / *alone.layers[1].conductance), 0, 0.02) << s;
  }
}

// Data without errors are weighted by each sounding's own noise, as its
// independent fit shows it.
TEST(LateralInversion, EstimatesTheErrorOfDataWithoutOne) {
  std::vector<double> ab2;
  for (int i = 0; i <= 13; ++i) ab2.push_back(std::pow(10.0, i / 5.0));
  std::vector<LineSounding> line;
  for (int s = 0; s < 2; ++s)
    line.push_back({test::NoisySoundingAt(test::Model({100, 20, 400}, {4, 10}), ab2, 0.05, 7 + s), 50.0 * s});
  const std::vector<FitResult> alone = IndependentFits(line, 3);
  LateralOptions options;
  options.constraint = LateralConstraint{0.2, 100};
  const LateralResult result = FitLateral(line, alone, options);
  for (const LateralSoundingResult& s : result.soundings) {
    EXPECT_TRUE(s.errorEstimated);
    EXPECT_GT(s.errorPercent, 2.5);
    EXPECT_LT(s.errorPercent, 8);
  }
}

// The line's chi^2 is read against what weighted its soundings.
TEST(LateralInversion, TheWeightsOfTheLineAreNamed) {
  const struct {
    std::vector<bool> estimated;
    const char* text;
  } cases[] = {
      {{true, true}, "on each sounding's own noise estimate"},
      {{false, false, false}, "on the given data errors"},
      {{false, true, true}, "on the given data errors (1 sounding) and own noise estimates (2)"},
      {{false, false, true}, "on the given data errors (2 soundings) and own noise estimates (1)"},
  };
  for (const auto& c : cases) {
    LateralResult result;
    for (const bool estimated : c.estimated) {
      result.soundings.emplace_back();
      result.soundings.back().errorEstimated = estimated;
    }
    EXPECT_EQ(LineWeightsText(result), c.text);
  }
}

TEST(LateralInversion, RefusesMismatchedStarts) {
  const std::vector<LineSounding> line = {{test::Sounding({1, 2, 4, 8}, {10, 12, 15, 20}), 0}};
  FitResult fit;
  fit.model = test::Model({10, 20}, {3});
  EXPECT_THROW(FitLateral(line, {}, {}), std::invalid_argument);
  EXPECT_THROW(FitLateral(line, {fit, fit}, {}), std::invalid_argument);
}

// A point left out of a sounding weighs nothing in the line's misfit, so it
// counts in neither the line's χ² nor its RMS, as in a single fit.
TEST(LateralInversion, LeftOutPointsCountInNoLineFigure) {
  std::vector<double> ab2;
  for (int i = 0; i <= 13; ++i) ab2.push_back(std::pow(10.0, i / 5.0));
  const TLayerModel earth = test::Model({100, 20, 400}, {4, 10});
  std::vector<LineSounding> line;
  for (int s = 0; s < 2; ++s) {
    const TSoundingData noisy = test::NoisySoundingAt(earth, ab2, 0.03, 21 + s);
    std::vector<double> spacing{0}, measured{0};
    for (int j = 1; j <= noisy.Count(); ++j) {
      spacing.push_back(noisy.AB2(j));
      measured.push_back(noisy.Measured(j));
    }
    // A wild value, left out: were it counted, the RMS would be tens of %.
    if (s == 1) measured[5] *= 10;
    TSoundingData data(spacing, measured);
    data.SetErrorPercent(std::vector<double>(spacing.size(), 3.0));
    if (s == 1) data.SetUsed(5, false);
    line.push_back({data, 50.0 * s});
  }
  const std::vector<FitResult> alone = IndependentFits(line, 3);
  LateralOptions options;
  options.constraint = LateralConstraint{0.2, 100};
  const LateralResult result = FitLateral(line, alone, options);
  EXPECT_NEAR(result.chiSquared, result.dataMisfit / (2 * 14 - 1), 1e-12);
  EXPECT_LT(result.rmsPercent, 10);
}

}  // namespace
}  // namespace kestrava
