#include "model/apparent_resistivity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <numeric>
#include <string>
#include <vector>

#include "layer_models.h"
#include "data/number_format.h"
#include "model/floating_point_check.h"
#include "model/schlumberger_filter.h"

namespace kestrava {

namespace {

// The response of a homogeneous earth of 1 ohm.m: the sum of the coefficients.
constexpr double kFilterSum = 0.99988683;
// The coefficients have eight significant figures, so their sum is known to
// about that; results built from it agree far more closely with each other.
constexpr double kSumTolerance = 1e-8;
constexpr double kRelativeTolerance = 1e-12;

using test::Model;

std::string TwoDecimals(double value) { return FormatFixed(value, 0, 2); }

double FilterSum() { return std::accumulate(SchlumbergerFilter.begin(), SchlumbergerFilter.end(), 0.0); }

TEST(SchlumbergerFilter, HasSeventyCoefficientsTenPerDecadeSummingToTheHomogeneousResponse) {
  EXPECT_EQ(SchlumbergerFilter.size(), 70u);
  EXPECT_EQ(SchlumbergerFilter.front(), -2.2247786e-05);
  EXPECT_EQ(SchlumbergerFilter[46], 4.1491251);
  EXPECT_EQ(SchlumbergerFilter.back(), 1.4501929e-06);
  EXPECT_NEAR(FilterSum(), kFilterSum, kSumTolerance);
  EXPECT_NEAR(FilterStartFactor, std::exp(12.664218), 1e-9 * FilterStartFactor);
  EXPECT_NEAR(std::pow(FilterStepRatio, 10), 10.0, 1e-12);
}

TEST(ApparentResistivity, GivesTheKnownCurveOfTheDefaultModel) {
  const TLayerModel model = DefaultLayerModel();
  const struct {
    double ab2;
    const char* expected;
  } cases[] = {{1, "49.98"}, {5, "48.82"}, {10, "43.09"}, {100, "18.03"}, {1000, "64.70"}, {1580, "71.51"}};
  for (const auto& c : cases) EXPECT_EQ(TwoDecimals(ApparentResistivity(model, c.ab2)), c.expected) << c.ab2;
}

// The weighted sum of the transform sampled at lambda reached by successive
// divisions, written out the plain way.
double FilterSumOfTransforms(const TLayerModel& model, double ab2) {
  double lambda = FilterStartFactor / ab2;
  double sum = 0.0;
  for (const double coefficient : SchlumbergerFilter) {
    const double t = ResistivityTransform(model, lambda);
    lambda = lambda / FilterStepRatio;
    sum = sum + t * coefficient;
  }
  return sum;
}

TEST(ApparentResistivity, EqualsTheFilterSumOfTheTransformToTheLastBit) {
  const TLayerModel models[] = {
      DefaultLayerModel(),
      Model({50, 10, 80, 30, 200, 15, 100}, {2, 5, 10, 20, 40, 80}),
      Model({5, 5000}, {1e4}),        // every deep sample underflows
      Model({300, 2, 300}, {0.01, 0.001}),  // none does
      Model({1e-3, 1e6, 7}, {3, 1e-6}),
  };
  for (const TLayerModel& model : models)
    for (const double ab2 : {1e-3, 0.7, 5.0, 63.1, 1580.0, 1e7})
      EXPECT_EQ(ApparentResistivity(model, ab2), FilterSumOfTransforms(model, ab2))
          << model.LayerCount() << " layers, AB/2 " << ab2;
}

TEST(ApparentResistivity, HomogeneousEarthGivesFilterSumTimesResistivity) {
  const TLayerModel models[] = {Model({100}, {0}), Model({100, 100, 100}, {9, 45, 0}),
                                Model({100, 100, 100, 100, 100, 100, 100}, {0, 1e-3, 1, 10, 100, 1e4, 5})};
  for (const TLayerModel& model : models)
    for (const double ab2 : {1e-3, 1.0, 5.0, 100.0, 1e6}) {
      const double rho = ApparentResistivity(model, ab2);
      EXPECT_NEAR(rho, 100 * FilterSum(), kRelativeTolerance * 100) << model.LayerCount() << " layers, " << ab2;
      EXPECT_EQ(TwoDecimals(rho), "99.99");
    }
  EXPECT_NEAR(ApparentResistivity(Model({37}, {}), 20), 37 * kFilterSum, 37 * kSumTolerance);
}

TEST(ApparentResistivity, TreatsAZeroThicknessLayerAsAbsent) {
  const TLayerModel withEmptyLayer = Model({50, 10, 80}, {9, 0, 0});
  const TLayerModel twoLayers = Model({50, 80}, {9, 0});
  EXPECT_EQ(TwoDecimals(ApparentResistivity(withEmptyLayer, 20)), "60.14");
  for (const double ab2 : {1.0, 20.0, 300.0})
    EXPECT_NEAR(ApparentResistivity(withEmptyLayer, ab2), ApparentResistivity(twoLayers, ab2), 1e-12 * 80);
}

TEST(ApparentResistivity, IgnoresTheThicknessOfTheHalfSpace) {
  const double reference = ApparentResistivity(Model({50, 10, 80}, {9, 45, 99999}), 37);
  for (const double deepest : {0.0, 1.0, -5.0, 1e300, -1e300})
    EXPECT_EQ(ApparentResistivity(Model({50, 10, 80}, {9, 45, deepest}), 37), reference) << deepest;
}

TEST(ApparentResistivity, ApproachesTheTopLayerUnderAThickOneAndTheDeeperLayersUnderThinOnes) {
  EXPECT_NEAR(ApparentResistivity(Model({50, 10, 80}, {1e6, 45}), 10), 50 * FilterSum(), 1e-9);
  EXPECT_NEAR(ApparentResistivity(Model({50, 10, 80}, {1e-9, 45}), 10), ApparentResistivity(Model({10, 80}, {45}), 10),
              1e-6);
}

TEST(ResistivityTransform, RunsFromTheHalfSpaceAtZeroToTheTopLayerAtLargeLambda) {
  const TLayerModel model = DefaultLayerModel();
  EXPECT_NEAR(ResistivityTransform(model, 0.0), 80.0, 1e-12);
  EXPECT_NEAR(ResistivityTransform(model, 10.0), 50.0, 1e-12);
  EXPECT_EQ(ResistivityTransform(Model({42}, {7}), 0.3), 42.0);
}

struct FaultCase {
  const char* name;
  TLayerModel model;
  double ab2;
  FloatingPointFault fault;
};

TEST(ApparentResistivity, RaisesTheFaultInsteadOfReturningAnInfiniteOrNaNValue) {
  const FaultCase cases[] = {
      {"AB/2 zero", DefaultLayerModel(), 0.0, FloatingPointFault::DivisionByZero},
      {"AB/2 negative", DefaultLayerModel(), -10.0, FloatingPointFault::Overflow},
      {"negative thickness", Model({50, 10, 80}, {-9, 45}), 10.0, FloatingPointFault::Overflow},
      {"resistivity and transform cancel", Model({-80, 80}, {9}), 10.0, FloatingPointFault::DivisionByZero},
      {"all resistivities zero", Model({0, 0}, {9}), 10.0, FloatingPointFault::Invalid},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      const double escaped = ApparentResistivity(c.model, c.ab2);
      ADD_FAILURE() << "returned " << escaped;
    } catch (const FloatingPointError& error) {
      EXPECT_EQ(error.Fault(), c.fault);
    }
  }
  EXPECT_THROW(ResistivityTransform(DefaultLayerModel(), -1e6), FloatingPointError);
  EXPECT_EQ(std::fetestexcept(kWatchedFloatingPointFlags), 0);
  // A later computation is not affected by the fault before it.
  EXPECT_EQ(TwoDecimals(ApparentResistivity(DefaultLayerModel(), 5)), "48.82");
}

}  // namespace

}  // namespace kestrava
