#include "inversion/smooth_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "inversion/data_error.h"
#include "inversion/fit_request.h"
#include "job_test_support.h"
#include "model/spacing_apparent_resistivity.h"
#include "sounding_fixtures.h"

namespace kestrava {
namespace {

using test::Model;
using test::NoisySoundingAt;

const TLayerModel kKhEarth = Model({10, 100, 5, 1000}, {20, 50, 100});

// The smooth model's resistivity at a depth.
double ResistivityAt(const TLayerModel& model, double depth) {
  double top = 0;
  for (int i = 1; i < model.LayerCount(); ++i) {
    top += model.Thickness(i);
    if (depth < top) return model.Resistivity(i);
  }
  return model.Resistivity(model.LayerCount());
}

TEST(SmoothLayerThicknesses, SpreadTheBoundariesLogUniformlyFromATenthOfTheShortestSpacingToTheLongest) {
  const struct {
    std::vector<double> ab2;
    std::size_t layers;
  } cases[] = {
      {test::NineteenSpacings(), 24},  // four decades from 0.1 m, six to a decade
      {{10, 20, 50, 100}, kFewestSmoothLayers},
      {{1e-3, 1, 1e3, 1e6}, kMostSmoothLayers},
  };
  for (const auto& c : cases) {
    const std::vector<double> h = SmoothLayerThicknesses(test::Sounding(c.ab2, std::vector<double>(c.ab2.size(), 10)));
    ASSERT_EQ(h.size(), c.layers);
    std::vector<double> bottoms;
    double depth = 0;
    for (const double thickness : h) bottoms.push_back(depth += thickness);
    EXPECT_NEAR(bottoms.front(), c.ab2.front() / 10, 1e-12 * c.ab2.front());
    EXPECT_NEAR(bottoms.back(), c.ab2.back(), 1e-9 * c.ab2.back());
    for (std::size_t j = 2; j < bottoms.size(); ++j)
      EXPECT_NEAR(bottoms[j] / bottoms[j - 1], bottoms[1] / bottoms[0], 1e-9);
  }
}

TEST(FitSmoothModel, FollowsTheEarthTheDataCameFrom) {
  const TSoundingData data = NoisySoundingAt(kKhEarth, test::NineteenSpacings(), 0, 0);
  const SmoothModel smooth = FitSmoothModel(data);
  EXPECT_EQ(smooth.choice, RegularisationChoice::LCurveCorner);
  EXPECT_FALSE(smooth.chiSquared);
  EXPECT_LT(smooth.rmsPercent, 3);
  EXPECT_GT(smooth.regularisation, 0);
  // Smooth, but low, high, low and high where the layers are.
  EXPECT_NEAR(std::log(ResistivityAt(smooth.model, 5)), std::log(10), std::log(1.5));
  EXPECT_GT(ResistivityAt(smooth.model, 45), 30);
  EXPECT_LT(ResistivityAt(smooth.model, 120), 20);
  EXPECT_GT(ResistivityAt(smooth.model, 600), 100);
  EXPECT_EQ(smooth.model.Thickness(smooth.model.LayerCount()), kHalfSpaceThickness);
}

TEST(FitSmoothModel, WithErrorsChoosesTheSmoothestModelThatExplainsTheData) {
  const TSoundingData data = WithErrorPercent(NoisySoundingAt(kKhEarth, test::NineteenSpacings(), 0.03, 3), 3);
  const SmoothModel smooth = FitSmoothModel(data);
  EXPECT_EQ(smooth.choice, RegularisationChoice::Discrepancy);
  ASSERT_TRUE(smooth.chiSquared);
  // Refined between the ladder's steps to close below 1.
  EXPECT_LE(*smooth.chiSquared, 1);
  EXPECT_GT(*smooth.chiSquared, 0.85);
}

TEST(FitSmoothModel, SaysWhenTheDataScatterMoreThanTheirErrorInsteadOfTracingTheScatter) {
  // 3 % of noise read with an error of 0.3 %: no model reaches chi^2 1, and
  // the closest fit of the ladder used to be shown, oscillating through it.
  const TSoundingData noisy = NoisySoundingAt(kKhEarth, test::NineteenSpacings(), 0.03, 3);
  const SmoothModel tight = FitSmoothModel(WithErrorPercent(noisy, 0.3));
  EXPECT_TRUE(tight.errorBelowScatter);
  EXPECT_EQ(tight.choice, RegularisationChoice::LCurveCorner);
  ASSERT_TRUE(tight.chiSquared);
  EXPECT_GT(*tight.chiSquared, 1);
  // Far smoother than the closest fit of the ladder.
  JobControl control;
  JobProgress progress(control, kSmoothLadderSteps);
  const SmoothLadder ladder = ComputeSmoothLadder(WithErrorPercent(noisy, 0.3), progress, 20);
  EXPECT_LT(tight.roughness, ladder.steps.back().roughness / 2);
  EXPECT_FALSE(FitSmoothModel(WithErrorPercent(noisy, 3)).errorBelowScatter);
}

TEST(FitSmoothModel, ComputesEachPointWithItsOwnElectrodes) {
  // Wenner points: MN/2 = AB/2 / 3.
  TSoundingData data = NoisySoundingAt(kKhEarth, test::NineteenSpacings(), 0.02, 4);
  std::vector<double> mn2{0.0};
  for (int point = 1; point <= data.Count(); ++point) mn2.push_back(data.AB2(point) / 3);
  data.SetMN2(mn2);
  const SmoothModel smooth = FitSmoothModel(data);
  // The whole curve's shared kernel samples agree with the point-by-point
  // engine within 1e-7; an ideal-array value would be off by far more.
  for (int point = 1; point <= data.Count(); ++point) {
    const double own =
        ApparentResistivity(smooth.model, ElectrodeSpacing{data.AB2(point), data.MN2(point)}, ForwardEngine::Accurate);
    EXPECT_NEAR(smooth.calculated[static_cast<std::size_t>(point - 1)], own, 1e-7 * own) << point;
  }
}

TEST(FitSmoothModel, GivesTheSameModelForTheSameDataReportsProgressAndStops) {
  const TSoundingData data = NoisySoundingAt(kKhEarth, test::NineteenSpacings(), 0.03, 5);
  test::ProgressLog log;
  const SmoothModel a = FitSmoothModel(data, log.Control());
  const SmoothModel b = FitSmoothModel(data);
  EXPECT_EQ(a.model, b.model);
  EXPECT_EQ(a.calculated, b.calculated);
  ASSERT_FALSE(log.done.empty());
  EXPECT_EQ(log.done.back(), log.total.back());

  test::StopAfterSteps stopper(3);
  EXPECT_THROW(FitSmoothModel(data, stopper.Control()), FitCancelled);
}

std::vector<double> SixToADecade(double shortest, double longest) {
  std::vector<double> ab2;
  for (int i = 0; shortest * std::pow(10.0, i / 6.0) <= longest * 1.0001; ++i)
    ab2.push_back(shortest * std::pow(10.0, i / 6.0));
  return ab2;
}

std::vector<double> SixToADecadeUpTo(double longest) { return SixToADecade(1, longest); }

DepthOfInvestigation DepthOfInvestigationOf(const TSoundingData& data) {
  SmoothModel smooth = FitSmoothModel(data);
  AddDepthOfInvestigation(data, smooth);
  if (!smooth.depthOfInvestigation) throw std::runtime_error("no depth of investigation");
  return *smooth.depthOfInvestigation;
}

// A sounding to 100 m sees some tens of metres down (a quarter to a half of
// the longest AB/2 by the rules of thumb); to 1000 m, several times deeper.
// Each earth noise-free and with 3 % of noise read with that error: the
// index must not depend on how closely the smooth model follows the data.
TEST(DepthOfInvestigation, LiesSomeTensOfMetresDownAt100MAndGrowsWithTheSpacings) {
  const struct {
    const char* name;
    TLayerModel earth;
    // A resistive layer between conductors is seen by its product rho h
    // alone: its own resistivity shows the references however shallow.
    bool seenAbove;
  } earths[] = {{"conductive middle", Model({100, 20, 300}, {3, 12}), true},
                {"resistive middle", Model({30, 400, 10}, {2, 8}), false},
                {"rising", Model({10, 50, 500}, {1.5, 6}), true}};
  for (const auto& [name, earth, seenAbove] : earths)
    for (const double noise : {0.0, 0.03}) {
      SCOPED_TRACE(std::string(name) + (noise > 0 ? ", 3 % noise" : ", noise-free"));
      double depth[2] = {0, 0};
      for (int deep = 0; deep < 2; ++deep) {
        TSoundingData data = NoisySoundingAt(earth, SixToADecadeUpTo(deep ? 1000 : 100), noise, 7);
        if (noise > 0) data = WithErrorPercent(data, 3);
        SmoothModel smooth = FitSmoothModel(data);
        AddDepthOfInvestigation(data, smooth);
        ASSERT_TRUE(smooth.depthOfInvestigation);
        const DepthOfInvestigation& doi = *smooth.depthOfInvestigation;
        EXPECT_FALSE(doi.belowModel);
        depth[deep] = doi.depth;
        EXPECT_NEAR(doi.referenceHigh / doi.referenceLow, kDoiReferenceRatio, 1e-9);
        // Well above that depth the references show little, at the bottom they do.
        double sum = 0;
        int count = 0;
        for (std::size_t j = 0; j + 1 < doi.tops.size(); ++j)
          if (doi.tops[j] >= 1 && doi.tops[j + 1] <= doi.depth / 2) {
            sum += doi.index[j];
            ++count;
          }
        ASSERT_GT(count, 3);
        if (seenAbove) EXPECT_LT(sum / count, kDoiThreshold);
        EXPECT_GT(doi.index.back(), kDoiThreshold);
        // Two fits, together no dearer than twice the smooth model's ladder.
        EXPECT_LE(doi.evaluations, 2 * smooth.evaluations);
      }
      EXPECT_GT(depth[0], 15);
      EXPECT_LT(depth[0], 60);
      EXPECT_GT(depth[1], 4 * depth[0]);
    }
}

// A deep sounding (AB/2 to 10 km) sees to about the same fraction of its
// longest spacing with 2, 5 or 10 % of noise read with that error, and a
// steep resistive top above its shortest spacing does not change that. The
// first layer from the bottom whose plain index fell to 0.1 used to stop at
// 0.56-1.6 km with 5-10 % of noise, where the index of the middle
// kilometres, still held by the data, dipped to 0.1 at a single layer.
TEST(DepthOfInvestigation, StaysAtAFractionOfTheLongestSpacingWhateverTheNoiseAndTheTop) {
  const struct {
    const char* name;
    TLayerModel earth;
    double shortest;
  } soundings[] = {{"deep", Model({100, 20, 300, 50, 1000}, {5, 30, 200, 1500}), 1},
                   {"steep resistive top", Model({3000, 30, 300, 50, 1000}, {1.5, 30, 200, 1500}), 5}};
  constexpr double kLongest = 1e4;
  std::vector<double> depths;
  for (const auto& [name, earth, shortest] : soundings)
    for (const double noise : {0.02, 0.05, 0.10}) {
      SCOPED_TRACE(std::string(name) + ", noise " + std::to_string(noise));
      const TSoundingData data =
          WithErrorPercent(NoisySoundingAt(earth, SixToADecade(shortest, kLongest), noise, 3), 100 * noise);
      const DepthOfInvestigation doi = DepthOfInvestigationOf(data);
      EXPECT_FALSE(doi.belowModel);
      EXPECT_EQ(doi.threshold, kDoiThreshold);
      // A fixed fraction of the longest spacing, to a factor of 2.
      EXPECT_GT(doi.depth, 0.4 * kLongest / 2);
      EXPECT_LT(doi.depth, 0.4 * kLongest * 2);
      depths.push_back(doi.depth);
      // The poorly resolved top on its own: the steep top's zone reaches
      // below its 1.5 m, never below the shortest spacing.
      EXPECT_LE(doi.nearSurface, shortest);
      if (shortest > 1) EXPECT_GT(doi.nearSurface, 1.5);
    }
  EXPECT_LE(*std::ranges::max_element(depths), 2 * *std::ranges::min_element(depths));
}

// A dipole-dipole sounding over 150/30/600 ohm.m (3 and 12 m) with a spread
// to 280 m (a = 5 to 40 m, n = 1 to 5): its deepest points see the 600 ohm.m
// some tens of metres down, as their sensitivity says (a fifth to a quarter
// of the spread). The plain index hovering at 0.12-0.13 below 18 m used to
// put the depth at 20 m, at the base of the second layer.
TEST(DepthOfInvestigation, OfADipoleDipoleSoundingIsAFractionOfItsSpreadNotItsFirstLayers) {
  const TLayerModel earth = Model({150, 30, 600}, {3, 12});
  for (const double noise : {0.0, 0.03}) {
    SCOPED_TRACE(noise);
    std::vector<double> ab2{0.0}, a{0.0}, n{0.0};
    std::vector<ElectrodeSpacing> spacing{ElectrodeSpacing{}};
    for (const double dipole : {5.0, 10.0, 20.0, 40.0})
      for (int separation = 1; separation <= 5; ++separation) {
        spacing.push_back(DipoleDipoleSpacing(dipole, separation));
        ab2.push_back(spacing.back().ab2);
        a.push_back(dipole);
        n.push_back(separation);
      }
    // The noise of the Schlumberger soundings of the same AB/2, carried over.
    const TSoundingData noisy = NoisySoundingAt(Model({100}, {}), {ab2.begin() + 1, ab2.end()}, noise, 5);
    std::vector<double> measured{0.0};
    for (std::size_t k = 1; k < spacing.size(); ++k)
      measured.push_back(ApparentResistivity(earth, spacing[k], ForwardEngine::Accurate) *
                         noisy.Measured(static_cast<int>(k)) / 100);
    TSoundingData data(ab2, measured);
    data.SetFourElectrodeGeometry(ElectrodeArray::DipoleDipole, spacing, a, n);
    if (noise > 0) data = WithErrorPercent(data, 3);
    const DepthOfInvestigation doi = DepthOfInvestigationOf(data);
    constexpr double kSpread = 280;
    EXPECT_GT(doi.depth, kSpread / 4 / 2);
    EXPECT_LT(doi.depth, kSpread / 4 * 2);
  }
}

TEST(FitSmoothModel, RefusesWhatAFitRefuses) {
  EXPECT_THROW(FitSmoothModel(TSoundingData()), FitRefused);
  EXPECT_THROW(FitSmoothModel(test::Sounding({1, 10}, {10, -1})), FitRefused);
}

}  // namespace
}  // namespace kestrava
