#include "inversion/equivalence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "inversion/fit.h"

#include "job_test_support.h"
#include "sounding_fixtures.h"

namespace kestrava {
namespace {

using test::Model;
using test::NoisySounding;
using test::RequestFrom;

struct EquivalenceCase {
  FitRequest request;
  FitResult best;
};

EquivalenceCase Case(const TLayerModel& truth, const TLayerModel& start, std::uint64_t seed) {
  EquivalenceCase c{RequestFrom(NoisySounding(truth, 0.01, seed), start), {}};
  c.best = FitModel(c.request);
  return c;
}

double RefitRms(FitRequest request, const FitResult& best, ParameterId id, double value) {
  request.start = best.model;
  request.SetSetup(id, {true, std::nullopt, std::nullopt});
  SetParameterValue(request.start, id, value);
  return FitModel(request).rmsPercent;
}

TEST(EquivalenceRanges, NoLinearisedFactorIsWiderThanARangeClosedOnBothSides) {
  // A five-layer earth with 3 % noise whose fit parks a layer at the
  // thickness bound: coupled to it at the end point, rho3 and h3 used to
  // show factors of 449 and 69 while the refits keep them within
  // 13.8 ... 124 ohm.m and 2.9 ... 7.5 m.
  std::mt19937_64 engine(20240607);
  TLayerModel truth(5);
  for (int i = 0; i <= 10; ++i) truth = test::RandomResolvableModel(engine, 5);
  const FitRequest request = RequestFrom(test::NoisySoundingAt(truth, test::NineteenSpacings(), 0.03, 110), TLayerModel(5));
  const FitResult fit = AutoFit(request);
  const Equivalence equivalence = EquivalenceRanges(request, fit);
  int compared = 0;
  for (const EquivalenceRange& range : equivalence.parameters) {
    const FittedLayer& layer = fit.layers[static_cast<std::size_t>(range.parameter.layer - 1)];
    const std::optional<double> factor =
        range.parameter.kind == ParameterKind::Resistivity ? layer.resistivityFactor : layer.thicknessFactor;
    if (range.lowOpen || range.highOpen || !factor) continue;
    ++compared;
    // The range is where the RMS rises 5 %, about one and a half standard
    // deviations for these data; twice its wider side in log is far beyond it.
    const double widerSide = std::max(std::log(range.high / range.best), std::log(range.best / range.low));
    EXPECT_LE(std::log(*factor), 2 * widerSide) << (range.parameter.kind == ParameterKind::Resistivity ? "rho" : "h")
                                               << range.parameter.layer;
  }
  EXPECT_GE(compared, 3);
}

TEST(EquivalenceRanges, HoldTheBestValueAndEndWhereTheRefitsStopFitting) {
  const EquivalenceCase c = Case(Model({50, 10, 80}, {9, 45}), Model({40, 20, 60}, {5, 30}), 31);
  const std::vector<EquivalenceRange> ranges = EquivalenceRanges(c.request, c.best).parameters;
  ASSERT_EQ(ranges.size(), 5u);
  EXPECT_EQ(ranges[0].parameter, (ParameterId{ParameterKind::Resistivity, 1}));
  EXPECT_EQ(ranges[4].parameter, (ParameterId{ParameterKind::Thickness, 2}));
  const double target = c.best.rmsPercent * EquivalenceOptions{}.tolerance;
  for (const EquivalenceRange& range : ranges) {
    const std::string name = ParameterName(range.parameter);
    EXPECT_LT(range.low, range.best) << name;
    EXPECT_GT(range.high, range.best) << name;
    EXPECT_FALSE(range.lowOpen || range.highOpen) << name;
    // The edges fit; a little beyond them the refits no longer do.
    EXPECT_LE(RefitRms(c.request, c.best, range.parameter, range.low), target) << name;
    EXPECT_LE(RefitRms(c.request, c.best, range.parameter, range.high), target) << name;
    EXPECT_GT(RefitRms(c.request, c.best, range.parameter, range.low * 0.99), target) << name;
    EXPECT_GT(RefitRms(c.request, c.best, range.parameter, range.high * 1.01), target) << name;
  }
}

TEST(EquivalenceRanges, AreWideForTheResistivityAndThicknessOfAThinLayer) {
  const EquivalenceCase c = Case(Model({50, 2000, 50}, {20, 2}), Model({60, 300, 60}, {10, 5}), 3);
  const std::vector<EquivalenceRange> ranges = EquivalenceRanges(c.request, c.best).parameters;
  const EquivalenceRange& rho1 = ranges[0];
  const EquivalenceRange& rho2 = ranges[1];
  const EquivalenceRange& h2 = ranges[4];
  EXPECT_LT(rho1.high / rho1.low, 1.2);
  EXPECT_GT(rho2.high / rho2.low, 5);
  EXPECT_GT(h2.high / h2.low, 5);
}

TEST(EquivalenceRanges, SkipFixedParametersAndReportOpenEndsAtTheBounds) {
  EquivalenceCase c = Case(Model({50, 2000, 50}, {20, 2}), Model({60, 300, 60}, {10, 5}), 3);
  c.request.SetSetup({ParameterKind::Resistivity, 1}, {true, std::nullopt, std::nullopt});
  // The thin layer can be thinner than this and still fit.
  c.request.SetSetup({ParameterKind::Thickness, 2}, {false, 1.5, std::nullopt});
  c.best = FitModel(c.request);
  const std::vector<EquivalenceRange> ranges = EquivalenceRanges(c.request, c.best).parameters;
  ASSERT_EQ(ranges.size(), 4u);
  EXPECT_EQ(ranges[0].parameter, (ParameterId{ParameterKind::Resistivity, 2}));
  const EquivalenceRange& h2 = ranges[3];
  EXPECT_TRUE(h2.lowOpen);
  EXPECT_EQ(h2.low, 1.5);
}

TEST(EquivalenceRanges, MarkAnEndOpenWhereAnotherParameterRanIntoItsBound) {
  // The data know T = h2 * rho2 of the thin layer: rho2 can grow while h2
  // shrinks, until h2 meets its minimum. Beyond that the data would still
  // allow more; the bound does not.
  EquivalenceCase c = Case(Model({50, 2000, 50}, {20, 2}), Model({60, 300, 60}, {10, 5}), 3);
  c.request.SetSetup({ParameterKind::Thickness, 2}, {false, 1.5, std::nullopt});
  c.best = FitModel(c.request);
  ASSERT_FALSE(c.best.layers[1].thicknessAtBound);
  const std::vector<EquivalenceRange> ranges = EquivalenceRanges(c.request, c.best).parameters;
  const EquivalenceRange& rho1 = ranges[0];
  const EquivalenceRange& rho2 = ranges[1];
  const double bestT = c.best.model.Resistivity(2) * c.best.model.Thickness(2);
  EXPECT_NEAR(rho2.high * 1.5 / bestT, 1, 0.01);
  EXPECT_TRUE(rho2.highOpen);
  // The well determined top layer pushes h2 onto its bound too when it is
  // moved too far, but no bound would let it go further: its ends stay closed.
  EXPECT_FALSE(rho1.lowOpen || rho1.highOpen);
}

TEST(EquivalenceRanges, KnowTheTransverseResistanceOfAThinResistiveLayerWhoseRhoAndHAreWide) {
  // A field-like sounding: 18 points from 3 to 300 m, 3 % noise, a thin
  // resistive second layer (T = 1008 ohm.m^2).
  std::vector<double> spacings;
  for (int k = 0; k < 18; ++k) spacings.push_back(3 * std::pow(10.0, 2.0 * k / 17));
  const FitRequest request =
      RequestFrom(test::NoisySoundingAt(Model({30, 300, 15}, {3, 3.36}), spacings, 0.03, 5), TLayerModel(3));
  const FitResult best = AutoFit(request);
  const Equivalence ranges = EquivalenceRanges(request, best);
  ASSERT_EQ(ranges.parameters.size(), 5u);
  ASSERT_EQ(ranges.products.size(), 4u);
  const EquivalenceRange& rho2 = ranges.parameters[1];
  const EquivalenceRange& h2 = ranges.parameters[4];
  EXPECT_GT(rho2.high / rho2.low, 5);
  EXPECT_GT(h2.high / h2.low, 5);

  const LayerProductRange& t2 = ranges.products[3];
  EXPECT_EQ(t2.layer, 2);
  EXPECT_EQ(t2.product, LayerProduct::TransverseResistance);
  EXPECT_LT(t2.high / t2.low, 1.3);
  EXPECT_NEAR(t2.best / 1008, 1, 0.1);
  for (const LayerProductRange& range : ranges.products) {
    SCOPED_TRACE(range.layer);
    const FittedLayer& layer = best.layers[static_cast<std::size_t>(range.layer - 1)];
    EXPECT_DOUBLE_EQ(range.best, range.product == LayerProduct::Conductance ? *layer.conductance
                                                                            : *layer.transverseResistance);
    EXPECT_LE(range.low, range.best * (1 + 1e-12));
    EXPECT_GE(range.high, range.best * (1 - 1e-12));
  }
}

// Two upper layers of nearly one resistivity trade their thicknesses, while
// the depth of the resistive base below them is what the data pin down.
TEST(EquivalenceRanges, GiveEachInterfaceDepthTheSpreadOfTheAcceptedModels) {
  const EquivalenceCase c = Case(Model({50, 35, 400}, {4, 3}), Model({60, 30, 300}, {3, 5}), 11);
  const Equivalence equivalence = EquivalenceRanges(c.request, c.best);
  ASSERT_EQ(equivalence.depths.size(), 2u);
  const EquivalenceRange& h1 = equivalence.parameters[3];
  const EquivalenceRange& h2 = equivalence.parameters[4];
  ASSERT_EQ(h1.parameter, (ParameterId{ParameterKind::Thickness, 1}));
  double depth = 0;
  for (const DepthRange& range : equivalence.depths) {
    SCOPED_TRACE(range.interface);
    depth += c.best.model.Thickness(range.interface);
    EXPECT_DOUBLE_EQ(range.best, depth);
    EXPECT_LE(range.low, range.best);
    EXPECT_GE(range.high, range.best);
  }
  // The first interface's depth is h1: its range holds the models at h1's ends.
  const DepthRange& top = equivalence.depths[0];
  const DepthRange& base = equivalence.depths[1];
  EXPECT_EQ(top.interface, 1);
  EXPECT_LE(top.low, h1.low * (1 + 1e-12));
  EXPECT_GE(top.high, h1.high * (1 - 1e-12));
  // The base: far narrower than either thickness above it.
  const double baseSpread = base.high / base.low;
  EXPECT_GT(h1.high / h1.low, 1.5);
  EXPECT_GT(h2.high / h2.low, 1.5);
  EXPECT_LT(baseSpread - 1, (h1.high / h1.low - 1) / 3) << base.low << " - " << base.high;
  EXPECT_LT(baseSpread - 1, (h2.high / h2.low - 1) / 3) << base.low << " - " << base.high;

  // Nothing searched, nothing spread: every parameter fixed.
  FitRequest fixed = c.request;
  for (const ParameterId id : ModelParameters(3)) fixed.SetSetup(id, {true, std::nullopt, std::nullopt});
  fixed.start = c.best.model;
  EXPECT_TRUE(EquivalenceRanges(fixed, c.best).depths.empty());
}

TEST(EquivalenceRanges, PassOverRefitsTheArithmeticCannotCarry) {
  // No model comes near both 1e-300 and 1e300 ohm.m, and many refits of
  // these data fault at their start: each such refit fits nothing, the
  // search goes on.
  const FitRequest request =
      RequestFrom(test::Sounding({1, 10, 100, 1000}, {1e-300, 1, 1e300, 1}), Model({1, 1}, {10}));
  const FitResult best = FitModel(request);
  std::vector<EquivalenceRange> ranges;
  ASSERT_NO_THROW(ranges = EquivalenceRanges(request, best).parameters);
  ASSERT_EQ(ranges.size(), 3u);
  for (const EquivalenceRange& range : ranges) {
    EXPECT_LE(range.low, range.best) << ParameterName(range.parameter);
    EXPECT_GE(range.high, range.best) << ParameterName(range.parameter);
  }
}

TEST(EquivalenceRanges, GiveTheSameRangesForTheSameInputAndReportProgress) {
  const EquivalenceCase c = Case(Model({50, 10, 80}, {9, 45}), Model({40, 20, 60}, {5, 30}), 32);
  const EquivalenceOptions options{1.1, 10};
  test::ProgressLog log;
  const Equivalence a = EquivalenceRanges(c.request, c.best, options, log.Control());
  const Equivalence b = EquivalenceRanges(c.request, c.best, options);
  ASSERT_EQ(a.parameters.size(), b.parameters.size());
  for (std::size_t i = 0; i < a.parameters.size(); ++i) {
    EXPECT_EQ(a.parameters[i].low, b.parameters[i].low);
    EXPECT_EQ(a.parameters[i].high, b.parameters[i].high);
  }
  ASSERT_EQ(a.products.size(), b.products.size());
  for (std::size_t i = 0; i < a.products.size(); ++i) {
    EXPECT_EQ(a.products[i].low, b.products[i].low);
    EXPECT_EQ(a.products[i].high, b.products[i].high);
  }
  ASSERT_FALSE(log.done.empty());
  // Five parameters, and S and T of the two layers above the half-space.
  EXPECT_EQ(log.total.front(), (5 + 4) * 2 * 10);
  EXPECT_EQ(log.done.back(), log.total.back());
  for (std::size_t i = 1; i < log.done.size(); ++i) EXPECT_GT(log.done[i], log.done[i - 1]);

  test::StopAfterFirstStep stopper;
  EXPECT_THROW(EquivalenceRanges(c.request, c.best, options, stopper.Control()), FitCancelled);
}

// ln(high / low) of each range, the parameters' then the products'.
std::vector<double> LogWidths(const Equivalence& equivalence) {
  std::vector<double> widths;
  for (const EquivalenceRange& range : equivalence.parameters) widths.push_back(std::log(range.high / range.low));
  for (const LayerProductRange& range : equivalence.products) widths.push_back(std::log(range.high / range.low));
  return widths;
}

TEST(EquivalenceRanges, AfterARobustFitAreThoseOfThePointsItBelieved) {
  // Three layers, 2 % noise, and two points read ten times too low.
  std::vector<double> ab2 = test::NineteenSpacings();
  ab2.pop_back();
  TSoundingData data = test::NoisySoundingAt(Model({120, 25, 400}, {3, 15}), ab2, 0.02, 7);
  for (const int point : {5, 12}) data = test::WithPoint(data, point, data.AB2(point), data.Measured(point) / 10);
  const TLayerModel start = Model({100, 40, 200}, {2, 10});
  FitRequest robust = RequestFrom(data, start);
  robust.robust = true;
  const FitResult robustFit = FitModel(robust);
  TSoundingData kept = data;
  for (const int point : {5, 12}) kept.SetUsed(point, false);
  const FitRequest dropped = RequestFrom(kept, start);
  // With no weights the tolerance is on the RMS of every point, which the
  // wild ones dominate (each is 900 % off), and the refits chase them.
  FitResult unweighted = robustFit;
  unweighted.weights.clear();

  const std::vector<double> believed = LogWidths(EquivalenceRanges(robust, robustFit));
  const std::vector<double> without = LogWidths(EquivalenceRanges(dropped, FitModel(dropped)));
  const std::vector<double> everyPoint = LogWidths(EquivalenceRanges(robust, unweighted));
  ASSERT_EQ(believed.size(), 9u);
  ASSERT_EQ(without.size(), believed.size());
  ASSERT_EQ(everyPoint.size(), believed.size());
  for (std::size_t i = 0; i < believed.size(); ++i) {
    EXPECT_GT(believed[i], 0.5 * without[i]) << i;
    EXPECT_LT(believed[i], 2 * without[i]) << i;
    EXPECT_LT(3 * believed[i], everyPoint[i]) << i;
  }
}

}  // namespace
}  // namespace kestrava
