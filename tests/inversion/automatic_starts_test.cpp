// The pieces the automatic starts are built from: the optimal
// piecewise-constant cut of a smooth model, the split and quasi-random
// starts, and the rounding floor of written data.
#include "inversion/automatic_starts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "inversion/piecewise_constant.h"
#include "inversion/rounding_floor.h"
#include "sounding_fixtures.h"

namespace kestrava {
namespace {

using test::Model;

double Deviation(const std::vector<double>& values, const std::vector<Piece>& pieces) {
  double sum = 0;
  for (const Piece& piece : pieces)
    for (int i = piece.first; i < piece.first + piece.count; ++i)
      sum += std::pow(values[static_cast<std::size_t>(i)] - piece.mean, 2);
  return sum;
}

TEST(PiecewiseConstantFit, FindsTheStepsOfAStepSequence) {
  const std::vector<double> values = {1, 1, 1, 5, 5, 2, 2, 2, 2};
  const std::vector<Piece> pieces = PiecewiseConstantFit(values, 3);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].first, 0);
  EXPECT_EQ(pieces[0].count, 3);
  EXPECT_EQ(pieces[1].first, 3);
  EXPECT_EQ(pieces[1].count, 2);
  EXPECT_EQ(pieces[2].mean, 2);
  EXPECT_EQ(Deviation(values, pieces), 0);
}

TEST(PiecewiseConstantFit, IsTheBestOfEveryCut) {
  // Against every cut of short random sequences into 1 ... 4 pieces.
  std::mt19937_64 engine(7);
  for (int trial = 0; trial < 20; ++trial) {
    std::vector<double> values(8);
    for (double& v : values) v = static_cast<double>(engine() % 1000) / 100;
    for (int pieces = 1; pieces <= 4; ++pieces) {
      double best = HUGE_VAL;
      // Each cut is a choice of pieces - 1 of the 7 inner boundaries.
      for (unsigned mask = 0; mask < 128; ++mask) {
        if (std::popcount(mask) != pieces - 1) continue;
        std::vector<Piece> cut;
        int first = 0;
        for (int b = 1; b <= 8; ++b)
          if (b == 8 || (mask >> (b - 1) & 1)) {
            double mean = 0;
            for (int i = first; i < b; ++i) mean += values[static_cast<std::size_t>(i)];
            cut.push_back({first, b - first, mean / (b - first)});
            first = b;
          }
        best = std::min(best, Deviation(values, cut));
      }
      EXPECT_NEAR(Deviation(values, PiecewiseConstantFit(values, pieces)), best, 1e-9) << pieces;
    }
  }
}

FitRequest FourLayerRequest() {
  FitRequest request;
  request.data = test::NoisySoundingAt(Model({10, 100, 5, 1000}, {20, 50, 100}), test::NineteenSpacings(), 0, 0);
  request.start = TLayerModel(4);
  return request;
}

TEST(SplitStarts, SplitEachLayerOfTheFewerInTwoHigherAndLower) {
  const TLayerModel fewer = Model({10, 100, 1000}, {20, 150});
  const std::vector<TLayerModel> starts = SplitStarts(FourLayerRequest(), fewer);
  ASSERT_EQ(starts.size(), 6u);
  // The middle layer split at the middle of its depths in log: sqrt(20 * 170).
  const TLayerModel& middleHigher = starts[2];
  EXPECT_EQ(middleHigher.Resistivity(2), 100);
  EXPECT_DOUBLE_EQ(middleHigher.Resistivity(3), 100 * kSplitContrast);
  EXPECT_DOUBLE_EQ(middleHigher.Thickness(1) + middleHigher.Thickness(2), std::sqrt(20.0 * 170));
  EXPECT_DOUBLE_EQ(starts[3].Resistivity(3), 100 / kSplitContrast);
  // The half-space split at twice its top's depth.
  EXPECT_DOUBLE_EQ(starts[4].Thickness(3), 170);
  EXPECT_DOUBLE_EQ(starts[4].Resistivity(4), 1000 * kSplitContrast);
}

TEST(SplitStarts, ThinSplitsEndTheNewLayerHalfwayToTheBoundaryBelow) {
  const TLayerModel fewer = Model({10, 100, 1000}, {20, 150});
  const std::vector<TLayerModel> starts = ThinSplitStarts(FourLayerRequest(), fewer);
  ASSERT_EQ(starts.size(), 4u);  // no thin split of the half-space
  // The top layer split at 10 m, the new layer ending at sqrt(10 * 20) and
  // the layer below reaching up to it, its bottom kept at 170 m.
  EXPECT_DOUBLE_EQ(starts[0].Thickness(1), 10);
  EXPECT_DOUBLE_EQ(starts[0].Thickness(1) + starts[0].Thickness(2), std::sqrt(10.0 * 20));
  EXPECT_DOUBLE_EQ(starts[0].Thickness(1) + starts[0].Thickness(2) + starts[0].Thickness(3), 170);
  EXPECT_DOUBLE_EQ(starts[1].Resistivity(2), 10 / kSplitContrast);
  EXPECT_EQ(starts[1].Resistivity(3), 100);
}

TEST(RelocationStarts, TryAParkedLayerAgainEverywhereElse) {
  // A 4-layer fit that parked its third layer at the thickness bound (0.1 m
  // for spacings from 1 m) and its top layer's resistivity on a bound.
  const FitRequest request = FourLayerRequest();
  FitResult fit;
  fit.model = Model({100, 1e3, 0.07, 7}, {4.5, 0.5, 0.1});
  fit.model.SetResistivity(1, DefaultBounds(request.data, ParameterKind::Resistivity).max);
  fit.layers.resize(4);
  fit.layers[0].resistivityAtBound = true;
  EXPECT_EQ(WastedLayers(request, fit), (std::vector<int>{3, 1}));

  const std::vector<TLayerModel> starts = RelocationStarts(request, fit.model, {3});
  ASSERT_EQ(starts.size(), 4u * 3 - 2);
  // Every start has the parked layer's depth given to the layer above: the
  // deepest boundary stays at 5.1 m where it is not split.
  for (const TLayerModel& start : starts) EXPECT_EQ(start.LayerCount(), 4);
  const TLayerModel& first = starts[0];  // the top layer split
  EXPECT_DOUBLE_EQ(first.Thickness(1) + first.Thickness(2) + first.Thickness(3), 5.1);
  EXPECT_EQ(first.Resistivity(4), 7);
}

TEST(QuasiRandomStarts, SpreadOverTheDataRangeTheSameOnEveryRun) {
  FitRequest request = FourLayerRequest();
  request.start.SetResistivity(2, 42);
  request.SetSetup({ParameterKind::Resistivity, 2}, {true, std::nullopt, std::nullopt});
  const std::vector<TLayerModel> starts = QuasiRandomStarts(request, 20);
  ASSERT_EQ(starts.size(), 20u);
  EXPECT_EQ(starts, QuasiRandomStarts(request, 20));
  for (const TLayerModel& start : starts) {
    EXPECT_EQ(start.Resistivity(2), 42);  // fixed
    for (int i = 1; i < 4; ++i) EXPECT_GT(start.Thickness(i), 0);
    double depth = 0;
    for (int i = 1; i < 4; ++i) depth += start.Thickness(i);
    EXPECT_LE(depth, 1000 / 2 * (1 + 1e-12));
  }
}

TEST(LastDecimalUnit, IsTheUnitOfTheLastWrittenDecimal) {
  const struct {
    double value;
    double unit;
  } cases[] = {{13.64, 0.01}, {44.7, 0.1}, {5, 1}, {1580, 1}, {0.25, 0.01}, {2.5e-5, 1e-6}, {2.5e300, 1}};
  for (const auto& c : cases) EXPECT_NEAR(LastDecimalUnit(c.value) / c.unit, 1, 1e-12) << c.value;
}

TEST(RoundingErrors, AreTheUniformErrorOfEachMeasuredValuesLastDecimal) {
  const std::vector<double> errors = RoundingErrors(test::Sounding({10, 20, 40}, {44.7, 13.64, 20}));
  EXPECT_NEAR(errors[0], 0.1 / 44.7 / std::sqrt(12.0), 1e-15);
  EXPECT_NEAR(errors[1], 0.01 / 13.64 / std::sqrt(12.0), 1e-15);
  EXPECT_NEAR(errors[2], 1 / 20.0 / std::sqrt(12.0), 1e-15);
  // Values that carry every digit leave nothing to speak of.
  for (const double e : RoundingErrors(test::NoisySoundingAt(Model({50, 10}, {5}), {1, 3, 10, 30}, 0.02, 1)))
    EXPECT_LT(e, 1e-12);
}

}  // namespace
}  // namespace kestrava
