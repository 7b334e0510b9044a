#include "model/accurate_apparent_resistivity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <utility>
#include <initializer_list>
#include <limits>

#include "layer_models.h"
#include "exact_soundings.h"
#include "model/apparent_resistivity.h"
#include "model/electrode_spacing.h"
#include "model/spacing_apparent_resistivity.h"
#include "model/floating_point_check.h"

namespace kestrava {
namespace {

// Ten times the worst error measured over the same earths
// (tools/numerics/forward_model_error.cpp), a tenth of what interpretation
// needs.
constexpr double kTolerance = 1e-7;

using test::Model;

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

// Ascending and descending contrasts; the first earth is the one whose
// 70-coefficient value is -8.66 at AB/2 = 12.6 m.
std::vector<TLayerModel> StrongContrasts() {
  return {Model({1e6, 1, 1}, {1, 1}), Model({1e5, 1, 1}, {1, 1}),      Model({1, 1e6}, {1}),
          Model({1, 1e-6}, {1}),      Model({1e-3, 1e3, 1e-3}, {1, 10}), Model({1e4, 1, 1e4}, {10, 1})};
}

// The least and the greatest resistivity of the model's layers.
std::pair<double, double> ResistivityBounds(const TLayerModel& model) {
  double lowest = std::numeric_limits<double>::infinity();
  double highest = 0;
  for (int i = 1; i <= model.LayerCount(); ++i) {
    lowest = std::min(lowest, model.Resistivity(i));
    highest = std::max(highest, model.Resistivity(i));
  }
  return {lowest, highest};
}

TEST(AccurateApparentResistivity, StaysWithinTheModelsResistivitiesWhereTheShortFilterCannot) {
  // AB/2 from 0.1 m to 100 km.
  for (const TLayerModel& model : StrongContrasts()) {
    const auto [lowest, highest] = ResistivityBounds(model);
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

// MN/2 / AB/2 from a near-ideal dipole to one reaching almost to the current
// electrodes: the two-node mean (below 3e-3), the potentials' difference where
// it loses the most digits (3e-3, 0.01), a field segment, Wenner, and 0.9.
constexpr double kSpacingRatios[] = {1e-3, 3e-3, 0.01, 0.2, 1.0 / 3, 0.9};
// The finite-MN/2 goal: every point within 1e-6 of the exact value.
constexpr double kFiniteSpacingTolerance = 1e-6;

TEST(AccurateFiniteSpacing, MatchesTheTwoLayerImageSeriesAtEveryContrast) {
  // Against the potentials' image series (the ideal series' mean where MN/2
  // is small); the resistive bases take the potentials at the wider spacings
  // and the mean of the ideal curve at the shorter ones.
  for (const double ratio : {1e-6, 1e-3, 1e3, 1e6}) {
    const TLayerModel model = Model({1, ratio}, {1});
    for (const double L : {0.01, 0.3, 3.0, 30.0, 1000.0})
      for (const double q : {1e-3, 3e-3, 0.2, 1.0 / 3, 0.9}) {
        const long double exact = exact::TwoLayerSchlumbergerDipole(1, ratio, 1, L, q * L);
        EXPECT_LT(RelativeError(AccurateApparentResistivity(model, ElectrodeSpacing{L, q * L}), exact),
                  kFiniteSpacingTolerance)
            << "rho2/rho1 " << ratio << ", AB/2 " << L << ", MN/2 / AB/2 " << q;
      }
  }
}

// The mean of the accurate ideal curve over the dipole (model/electrode_spacing.h):
// an independent path through the J1 weights.
double MeanOfIdealCurve(const TLayerModel& model, ElectrodeSpacing spacing) {
  const SpacingQuadrature rule(spacing);
  double sum = 0.0;
  for (int i = 0; i < rule.NodeCount(); ++i)
    sum += rule.Node(i).weight * AccurateApparentResistivity(model, rule.Node(i).spacing);
  return sum;
}

TEST(AccurateFiniteSpacing, MatchesTheMeanOfTheIdealCurveForThreeToSevenLayers) {
  const TLayerModel models[] = {
      Model({50, 10, 80}, {9, 45}),
      Model({1000, 1, 1000}, {2, 3}),
      Model({20, 2000, 10, 500}, {1.5, 10, 60}),
      Model({300, 3, 3000, 30, 0.3}, {3, 8, 20, 90}),
      Model({10, 40, 15, 120, 60, 8}, {1, 4, 12, 30, 150}),
      Model({80, 10, 250, 40, 1000, 20, 150}, {0.8, 2.5, 6, 15, 40, 120}),
  };
  for (const TLayerModel& model : models)
    for (const double L : {0.3, 2.0, 10.0, 63.1, 400.0})
      for (const double q : kSpacingRatios) {
        const ElectrodeSpacing spacing{L, q * L};
        EXPECT_LT(RelativeError(AccurateApparentResistivity(model, spacing), MeanOfIdealCurve(model, spacing)),
                  kFiniteSpacingTolerance)
            << model.LayerCount() << " layers, AB/2 " << L << ", MN/2 / AB/2 " << q;
      }
}

TEST(AccurateFiniteSpacing, PolePoleMatchesThePotentialsImageSeries) {
  // P(r) alone, B and N far away. Its error is a part of the top layer's
  // resistivity, and over a very resistive or very conductive base P carries a
  // large part that the arrays' differences cancel: moderate contrasts here,
  // the extremes through the arrays above.
  for (const double ratio : {1e-2, 0.3, 10.0, 100.0})
    for (const double r : {0.03, 1.0, 30.0, 1000.0}) {
      const double far = std::numeric_limits<double>::infinity();
      const long double exact = exact::TwoLayerArray(1, ratio, 1, r, far, far, far);
      EXPECT_LT(RelativeError(AccuratePolePoleApparentResistivity(Model({1, ratio}, {1}), r), exact), 1e-8)
          << "rho2/rho1 " << ratio << ", r " << r;
    }
}

TEST(AccurateFiniteSpacing, StaysWithinTheModelsResistivities) {
  for (const TLayerModel& model : StrongContrasts()) {
    const auto [lowest, highest] = ResistivityBounds(model);
    for (int j = 0; j <= 6 * 5; ++j) {
      const double L = 0.1 * std::pow(10.0, j / 5.0);
      for (const double q : kSpacingRatios) {
        const double rhoA = AccurateApparentResistivity(model, ElectrodeSpacing{L, q * L});
        EXPECT_GE(rhoA, lowest) << "AB/2 " << L << ", MN/2 / AB/2 " << q;
        EXPECT_LE(rhoA, highest) << "AB/2 " << L << ", MN/2 / AB/2 " << q;
      }
    }
  }
}

TEST(AccurateFiniteSpacing, GivesAHomogeneousEarthItsResistivityAndAnIdealPointItsIdealValue) {
  for (const TLayerModel& model : {Model({42}, {}), Model({42, 42, 42}, {3, 30})})
    for (const double L : {1e-3, 1.0, 1e5})
      for (const double q : kSpacingRatios)
        EXPECT_EQ(AccurateApparentResistivity(model, ElectrodeSpacing{L, q * L}), 42.0) << L << " " << q;
  const TLayerModel model = Model({50, 10, 80}, {9, 45});
  for (const double L : {0.5, 20.0, 600.0}) {
    EXPECT_EQ(AccurateApparentResistivity(model, ElectrodeSpacing{L, 0}), AccurateApparentResistivity(model, L));
    EXPECT_EQ(ApparentResistivity(model, ElectrodeSpacing{L, L / 3}, ForwardEngine::Accurate),
              AccurateApparentResistivity(model, ElectrodeSpacing{L, L / 3}));
  }
}

TEST(AccurateFiniteSpacing, RefusesImpossibleGeometriesAndReportsFaults) {
  const TLayerModel model = Model({50, 10, 80}, {9, 45});
  for (const ElectrodeSpacing refused : {ElectrodeSpacing{10, 10}, ElectrodeSpacing{10, 12}, ElectrodeSpacing{10, -1}})
    EXPECT_THROW(AccurateApparentResistivity(model, refused), std::invalid_argument);
  EXPECT_THROW(AccurateApparentResistivity(model, ElectrodeSpacing{1.5e308, 1e308}), FloatingPointError);
  EXPECT_THROW(AccurateApparentResistivity(Model({50, 10, 80}, {-9, 45}), ElectrodeSpacing{10, 2}),
               FloatingPointError);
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
