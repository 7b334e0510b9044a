#include "inversion/chargeability_fit.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

#include "inversion/fit.h"
#include "inversion/sounding_jacobian.h"
#include "sounding_fixtures.h"

namespace kestrava {
namespace {

using test::Model;

// data with the apparent chargeability of model and layers (mV/V) at every
// point, plus noise * g mV/V, g standard normal (Box-Muller on
// std::mt19937_64 as the fixtures draw theirs).
TSoundingData WithChargeability(TSoundingData data, const TLayerModel& model, const std::vector<double>& layers,
                                double noise, std::uint64_t seed) {
  const std::vector<double> ma = ApparentChargeability(model, layers, data, ForwardEngine::Accurate);
  std::mt19937_64 engine(seed);
  auto uniform = [&engine] { return (static_cast<double>(engine() >> 11) + 1.0) * 0x1.0p-53; };
  std::vector<double> column{0.0};
  for (const double value : ma)
    column.push_back(value + noise * std::sqrt(-2 * std::log(uniform())) * std::cos(2 * std::numbers::pi * uniform()));
  data.SetChargeability(std::move(column));
  return data;
}

TEST(ApparentChargeability, EqualChargeabilityEverywhereIsMeasuredExactly) {
  // rho_a scales with every resistivity, so charging every layer by the same
  // m gives ma = m at any spacing, whatever the layering, array or engine: a
  // homogeneous half-space is the one-layer case.
  TSoundingData wenner = test::NoiseFreeSounding(Model({100, 20, 300}, {4, 20}));
  std::vector<double> mn2{0.0};
  for (int point = 1; point <= wenner.Count(); ++point) mn2.push_back(wenner.AB2(point) / 3);
  wenner.SetMN2(mn2);
  wenner.SetArray(ElectrodeArray::Wenner);
  struct Case {
    TLayerModel model;
    double m;
    ForwardEngine engine;
    bool finiteMN;
  };
  const std::array cases{
      Case{Model({50}, {}), 0, ForwardEngine::Accurate, false},
      Case{Model({50}, {}), 37, ForwardEngine::Accurate, false},
      Case{Model({50}, {}), 999.999, ForwardEngine::Accurate, false},
      Case{Model({100, 20, 300}, {4, 20}), 40, ForwardEngine::Accurate, false},
      Case{Model({100, 20, 300}, {4, 20}), 40, ForwardEngine::Filter70, false},
      Case{Model({100, 20, 300}, {4, 20}), 250, ForwardEngine::Accurate, true},
  };
  for (const Case& c : cases) {
    const TSoundingData data = c.finiteMN ? wenner : test::NoiseFreeSounding(c.model);
    const std::vector<double> layers(static_cast<std::size_t>(c.model.LayerCount()), c.m);
    for (const double ma : ApparentChargeability(c.model, layers, data, c.engine))
      EXPECT_NEAR(ma, c.m, 1e-9 * std::max(1.0, c.m)) << c.m;
  }
}

TEST(ApparentChargeability, TwoLayersTendToEachLayerAndSmallOnesToTheLinearisedForm) {
  const TLayerModel model = Model({100, 10}, {1});
  const TSoundingData data = test::Sounding({0.01, 1, 10000}, {1, 1, 1});
  const std::vector<double> ma = ApparentChargeability(model, std::vector<double>{10, 100}, data, ForwardEngine::Accurate);
  EXPECT_NEAR(ma[0], 10, 0.01);   // far shorter than the top layer: the top alone
  EXPECT_NEAR(ma[2], 100, 0.05);  // far longer: the half-space alone
  EXPECT_GT(ma[1], 10);
  EXPECT_LT(ma[1], 100);

  // Small chargeabilities: ma = sum m_j d ln rho_a / d ln rho_j (the
  // resistivity Jacobian), to second order in m.
  const std::vector<double> small{0.1, 0.3};
  const std::vector<double> smallMa = ApparentChargeability(model, small, data, ForwardEngine::Accurate);
  for (int point = 1; point <= data.Count(); ++point) {
    std::array<double, 3> gradient{};
    ApparentResistivityAndLogGradient(model, data.Spacing(point), gradient, ForwardEngine::Accurate);
    const double linear = small[0] * gradient[0] + small[1] * gradient[1];
    EXPECT_NEAR(smallMa[static_cast<std::size_t>(point - 1)], linear, 1e-3 * linear) << point;
  }
}

TEST(ApparentChargeability, RefusesChargeabilitiesOutsideTheBoundsOrOfAnotherCount) {
  const TLayerModel model = Model({100, 10}, {1});
  const TSoundingData data = test::Sounding({1, 10}, {1, 1});
  for (const std::vector<double>& layers : std::vector<std::vector<double>>{{-1, 10}, {10, 1000}, {10}, {10, NAN}})
    EXPECT_THROW(ApparentChargeability(model, layers, data, ForwardEngine::Accurate), std::invalid_argument);
}

TEST(FitChargeability, RecoversAChargeableMiddleLayerFromNoisyData) {
  const TLayerModel truth = Model({100, 20, 300}, {4, 20});
  const TSoundingData data = WithChargeability(test::NoisySounding(truth, 0.03, 1), truth, {5, 40, 5}, 1.0, 101);
  const FitResult resistivity = FitModel(test::RequestFrom(data, Model({80, 30, 200}, {6, 15})));
  const ChargeabilityFit fit = FitChargeability(MakeDataView(data, {}), resistivity.model, resistivity.forward);

  ASSERT_EQ(fit.layers.size(), 3u);
  // The factor is one standard deviation (with the resistivity model's own
  // uncertainty carried in): the truth lies within it about two times in
  // three, within its square about 19 times in 20.
  const FittedChargeability& middle = fit.layers[1];
  ASSERT_TRUE(middle.factor.has_value());
  EXPECT_LE(middle.value / *middle.factor, 40);
  EXPECT_GE(middle.value * *middle.factor, 40);
  for (const int layer : {0, 2}) EXPECT_LT(fit.layers[static_cast<std::size_t>(layer)].value, 15) << layer + 1;
  // The ranges (the resistivity model held) close around each value.
  for (const FittedChargeability& layer : fit.layers) {
    EXPECT_LT(layer.low, layer.value);
    EXPECT_GT(layer.high, layer.value);
    EXPECT_FALSE(layer.lowOpen || layer.highOpen);
  }
  // Noise of 1 mV/V fitted with an error of 1 mV/V.
  EXPECT_LT(fit.rmsMillivoltsPerVolt, 2);
  EXPECT_LT(fit.chiSquared, 3);
  EXPECT_EQ(fit.calculated.size(), static_cast<std::size_t>(data.Count()));
}

TEST(FitChargeability, KeepsWithinTheBoundsAndMarksTheEnds) {
  // A homogeneous earth measured beyond what any layer can give (negative
  // readings, or above 1000 mV/V): the fit stops on the bound and says so,
  // its range open there.
  const TLayerModel model = Model({50}, {});
  for (const double measured : {-20.0, 1500.0}) {
    TSoundingData data = test::NoiseFreeSounding(model);
    data.SetChargeability(std::vector<double>(static_cast<std::size_t>(data.Count()) + 1, measured));
    const ChargeabilityFit fit = FitChargeability(MakeDataView(data, {}), model, ForwardEngine::Accurate);
    ASSERT_EQ(fit.layers.size(), 1u);
    const FittedChargeability& layer = fit.layers[0];
    EXPECT_TRUE(layer.atBound) << measured;
    EXPECT_NEAR(layer.value, measured < 0 ? kChargeabilityMin : kFittedChargeabilityMax, 1e-6) << measured;
    EXPECT_TRUE(measured < 0 ? layer.lowOpen : layer.highOpen) << measured;
  }
}

TEST(FitChargeability, FitsOnlyThePointsTheViewUsesAndCalculatesThemAll) {
  const TLayerModel model = Model({50}, {});
  TSoundingData data = test::NoiseFreeSounding(model);
  std::vector<double> column(static_cast<std::size_t>(data.Count()) + 1, 30.0);
  column[3] = 900;  // a wild reading, left out
  data.SetChargeability(column);
  data.SetUsed(3, false);
  const ChargeabilityFit fit = FitChargeability(MakeDataView(data, {}), model, ForwardEngine::Accurate);
  EXPECT_NEAR(fit.layers[0].value, 30, 1e-6);
  ASSERT_EQ(fit.calculated.size(), static_cast<std::size_t>(data.Count()));
  EXPECT_NEAR(fit.calculated[2], 30, 1e-6);
}

TEST(FitChargeability, RefusesDataWithoutChargeabilityAndBadOptions) {
  const TLayerModel model = Model({50}, {});
  const TSoundingData plain = test::NoiseFreeSounding(model);
  EXPECT_THROW(FitChargeability(MakeDataView(plain, {}), model, ForwardEngine::Accurate), std::invalid_argument);
  TSoundingData data = plain;
  data.SetChargeability(std::vector<double>(static_cast<std::size_t>(data.Count()) + 1, 10.0));
  for (const ChargeabilityOptions& options : {ChargeabilityOptions{0, 1.05}, ChargeabilityOptions{1, 0.5}})
    EXPECT_THROW(FitChargeability(MakeDataView(data, {}), model, ForwardEngine::Accurate, options),
                 std::invalid_argument);
}

}  // namespace
}  // namespace kestrava
