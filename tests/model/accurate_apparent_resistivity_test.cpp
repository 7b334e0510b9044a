#include "model/accurate_apparent_resistivity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "exact_soundings.h"
#include "model/apparent_resistivity.h"
#include "model/floating_point_check.h"

namespace kestrava {
namespace {

// Ten times the worst error measured over the same earths
// (tools/numerics/forward_model_error.cpp), a tenth of what interpretation
// needs.
constexpr double kTolerance = 1e-7;

TLayerModel Model(std::initializer_list<double> resistivity, std::initializer_list<double> thickness) {
  TLayerModel model(static_cast<int>(resistivity.size()));
  int i = 1;
  for (const double rho : resistivity) model.SetResistivity(i++, rho);
  i = 1;
  for (const double h : thickness) model.SetThickness(i++, h);
  model.SetThickness(model.LayerCount(), kHalfSpaceThickness);
  return model;
}

double RelativeError(double value, long double exact) {
  return std::fabs(static_cast<double>((value - exact) / exact));
}

TEST(AccurateApparentResistivity, MatchesTheTwoLayerImageSeriesAtEveryContrast) {
  // Conductive and resistive bases from 1e-6 to 1e6 times the top, AB/2 from
  // a hundredth to a thousand top thicknesses: where the 70-coefficient
  // filter is 1 % off (1e-3) or negative (1e-6).
  for (int decade = -6; decade <= 6; ++decade) {
    const double ratio = std::pow(10.0, decade);
    const TLayerModel model = Model({100, 100 * ratio}, {5});
    for (int j = 0; j <= 20; ++j) {
      const double s = 5 * std::pow(10.0, -2.0 + j / 4.0);
      const long double exact = exact::TwoLayerSchlumberger(100, 100 * ratio, 5, s);
      EXPECT_LT(RelativeError(AccurateApparentResistivity(model, s), exact), kTolerance)
          << "rho2/rho1 " << ratio << ", AB/2 " << s;
    }
  }
}

TEST(AccurateApparentResistivity, MatchesADirectHankelQuadratureForThreeToSevenLayers) {
  const TLayerModel models[] = {
      Model({50, 10, 80}, {9, 45}),
      Model({1000, 1, 1000}, {2, 3}),
      Model({20, 2000, 10, 500}, {1.5, 10, 60}),
      Model({300, 3, 3000, 30, 0.3}, {3, 8, 20, 90}),
      Model({10, 40, 15, 120, 60, 8}, {1, 4, 12, 30, 150}),
      Model({80, 10, 250, 40, 1000, 20, 150}, {0.8, 2.5, 6, 15, 40, 120}),
  };
  for (const TLayerModel& model : models)
    for (const double s : {0.3, 2.0, 10.0, 63.1, 400.0}) {
      const long double exact = exact::QuadratureSchlumberger(model, s);
      EXPECT_LT(RelativeError(AccurateApparentResistivity(model, s), exact), kTolerance)
          << model.LayerCount() << " layers, AB/2 " << s;
    }
}

TEST(AccurateApparentResistivity, StaysWithinTheModelsResistivitiesWhereTheShortFilterCannot) {
  // Ascending and descending contrasts, AB/2 from 0.1 m to 100 km; the
  // three-layer earth is the one whose 70-coefficient value is -8.66 at
  // AB/2 = 12.6 m.
  const TLayerModel models[] = {
      Model({1e6, 1, 1}, {1, 1}), Model({1e5, 1, 1}, {1, 1}), Model({1, 1e6}, {1}),
      Model({1, 1e-6}, {1}),      Model({1e-3, 1e3, 1e-3}, {1, 10}), Model({1e4, 1, 1e4}, {10, 1}),
  };
  for (const TLayerModel& model : models) {
    double lowest = std::numeric_limits<double>::infinity();
    double highest = 0;
    for (int i = 1; i <= model.LayerCount(); ++i) {
      lowest = std::min(lowest, model.Resistivity(i));
      highest = std::max(highest, model.Resistivity(i));
    }
    for (int j = 0; j <= 6 * 10; ++j) {
      const double s = 0.1 * std::pow(10.0, j / 10.0);
      const double rhoA = AccurateApparentResistivity(model, s);
      EXPECT_GE(rhoA, lowest) << "AB/2 " << s;
      EXPECT_LE(rhoA, highest) << "AB/2 " << s;
    }
  }
  EXPECT_LT(ApparentResistivity(Model({1e6, 1, 1}, {1, 1}), 12.589254117941675), 0.0);
}

TEST(AccurateApparentResistivity, GivesAHomogeneousEarthItsResistivityExactly) {
  for (const TLayerModel& model : {Model({42}, {}), Model({42, 42, 42}, {3, 30})})
    for (const double s : {1e-3, 1.0, 1e5}) EXPECT_EQ(AccurateApparentResistivity(model, s), 42.0);
}

TEST(AccurateApparentResistivity, ReportsFloatingPointFaultsAsErrors) {
  EXPECT_THROW(AccurateApparentResistivity(Model({50, 10, 80}, {9, 45}), 0.0), FloatingPointError);
  EXPECT_THROW(AccurateApparentResistivity(Model({50, 10, 80}, {-9, 45}), 10.0), FloatingPointError);
  EXPECT_THROW(AccurateApparentResistivity(Model({50, 10, 80}, {9, 45}), -10.0), FloatingPointError);
}

TEST(AccurateApparentResistivity, IsWhatTheEngineChoiceGives) {
  const TLayerModel model = Model({50, 10, 80}, {9, 45});
  EXPECT_EQ(ApparentResistivity(model, 20.0, ForwardEngine::Accurate), AccurateApparentResistivity(model, 20.0));
  EXPECT_EQ(ApparentResistivity(model, 20.0, ForwardEngine::Filter70), ApparentResistivity(model, 20.0));
}

TEST(ForwardEngine, NamesAndParsesBothEngines) {
  EXPECT_EQ(ForwardEngineName(ForwardEngine::Accurate), "accurate");
  EXPECT_EQ(ForwardEngineName(ForwardEngine::Filter70), "filter70");
  EXPECT_EQ(ParseForwardEngine("70"), ForwardEngine::Filter70);
  EXPECT_EQ(ParseForwardEngine("Filter70"), ForwardEngine::Filter70);
  EXPECT_EQ(ParseForwardEngine("ACCURATE"), ForwardEngine::Accurate);
  EXPECT_EQ(ParseForwardEngine("71"), std::nullopt);
  EXPECT_EQ(ParseForwardEngine(""), std::nullopt);
}

}  // namespace
}  // namespace kestrava
