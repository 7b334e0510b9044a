#include "inversion/sounding_jacobian.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "data/example_data.h"
#include "inversion/fit_request.h"
#include "model/apparent_resistivity.h"
#include "model/spacing_apparent_resistivity.h"
#include "sounding_fixtures.h"

namespace kestrava {
namespace {

using test::Model;

// Central differences in ln p with this step have a truncation error of
// order step^2 (1e-8) and a rounding error of order 1e-16 / step (1e-12).
constexpr double kLnStep = 1e-4;
constexpr double kDerivativeTolerance = 1e-6;

const TLayerModel kModels[] = {
    Model({50, 10, 80}, {9, 45}),
    Model({100, 5, 300}, {2, 3}),
    Model({20, 200, 10, 500}, {1.5, 10, 60}),
    Model({300, 30, 3000, 30, 300}, {3, 8, 20, 90}),
    Model({10, 40, 15, 120, 60, 8}, {1, 4, 12, 30, 150}),
    Model({80, 10, 250, 40, 1000, 20, 150}, {0.8, 2.5, 6, 15, 40, 120}),
};

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

double LnApparentResistivity(TLayerModel model, ParameterId id, double lnChange, double ab2) {
  SetParameterValue(model, id, ParameterValue(model, id) * std::exp(lnChange));
  return std::log(ApparentResistivity(model, ab2));
}

TEST(ApparentResistivityAndLogGradient, GivesApparentResistivityBitForBit) {
  for (const TLayerModel& model : kModels)
    for (const double ab2 : {0.5, 1.0, 5.0, 63.1, 1000.0, 1580.0, 1e5}) {
      std::vector<double> gradient(static_cast<std::size_t>(2 * model.LayerCount() - 1));
      EXPECT_TRUE(SameBits(ApparentResistivityAndLogGradient(model, {ab2}, gradient), ApparentResistivity(model, ab2)))
          << model.LayerCount() << " layers, AB/2 " << ab2;
    }
}

void ExpectCentralDifferences(const TLayerModel& model) {
  const std::vector<ParameterId> parameters = ModelParameters(model.LayerCount());
    for (int k = 1; k <= kExampleCount; ++k) {
      const double ab2 = ExampleAB2(k);
      std::vector<double> gradient(parameters.size());
      ApparentResistivityAndLogGradient(model, {ab2}, gradient);
      for (std::size_t j = 0; j < parameters.size(); ++j) {
        const double difference = (LnApparentResistivity(model, parameters[j], kLnStep, ab2) -
                                   LnApparentResistivity(model, parameters[j], -kLnStep, ab2)) /
                                  (2 * kLnStep);
        // Relative to the largest derivative at the point: a parameter the
        // spacing cannot see has a derivative near 0 with no relative meaning.
        double scale = 0;
        for (const double g : gradient) scale = std::max(scale, std::abs(g));
        EXPECT_NEAR(gradient[j], difference, kDerivativeTolerance * scale)
            << model.LayerCount() << " layers, AB/2 " << ab2 << ", " << ParameterName(parameters[j]);
      }
    }
}

TEST(ApparentResistivityAndLogGradient, MatchesCentralDifferencesForThreeToSevenLayers) {
  for (const TLayerModel& model : kModels) ExpectCentralDifferences(model);
}

// A smooth model's shape: thin layers log-spaced in depth, the resistivity
// varying gently from one to the next.
TLayerModel ManyThinLayers(int layers) {
  TLayerModel model(layers);
  double top = 0;
  for (int i = 1; i <= layers; ++i) {
    model.SetResistivity(i, 50 * std::exp(std::sin(0.4 * i)));
    const double bottom = 0.5 * std::pow(10.0, 3.5 * (i - 1) / (layers - 2));
    model.SetThickness(i, i < layers ? bottom - top : kHalfSpaceThickness);
    top = bottom;
  }
  return model;
}

TEST(ApparentResistivityAndLogGradient, CarriesTheSmoothModelsManyLayers) {
  for (const int layers : {kMaxLayers + 1, 25, kMostGradientLayers}) {
    SCOPED_TRACE(layers);
    const TLayerModel model = ManyThinLayers(layers);
    std::vector<double> gradient(static_cast<std::size_t>(2 * layers - 1));
    for (const double ab2 : {5.0, 100.0, 1580.0}) {
      EXPECT_TRUE(SameBits(ApparentResistivityAndLogGradient(model, {ab2}, gradient), ApparentResistivity(model, ab2)));
      // A Wenner point's mean over its dipole, as the finite spacings take it.
      EXPECT_TRUE(SameBits(ApparentResistivityAndLogGradient(model, {ab2, ab2 / 3}, gradient),
                           ApparentResistivity(model, ElectrodeSpacing{ab2, ab2 / 3})));
    }
    ExpectCentralDifferences(model);
  }
}

// The accurate engine's gradient: the same value as its ideal and finite-MN
// functions, and the derivatives of that value, at ordinary and at extreme
// contrasts (where the 70-coefficient filter is useless).
TEST(ApparentResistivityAndLogGradient, OfTheAccurateEngineIsExactForItsOwnValues) {
  std::vector<TLayerModel> models(std::begin(kModels), std::end(kModels));
  models.push_back(Model({1e4, 1, 1}, {1, 1}));
  models.push_back(Model({100, 0.01}, {5}));
  models.push_back(Model({10, 1e4}, {5}));  // the potentials beyond the filter's reach at short spacings
  // No contrast at all, as a smooth model's homogeneous start: every layer's
  // resistivity still moves the value.
  models.push_back(Model({30, 30, 30}, {5, 20}));
  models.push_back(ManyThinLayers(20));
  for (const TLayerModel& model : models) {
    const std::vector<ParameterId> parameters = ModelParameters(model.LayerCount());
    // Ideal points; Wenner, a field segment and MN/2 = 0.9 AB/2 from the
    // potentials; a near-ideal dipole by its two-node mean.
    for (const ElectrodeSpacing spacing :
         {ElectrodeSpacing{0.5}, ElectrodeSpacing{12.6}, ElectrodeSpacing{300}, ElectrodeSpacing{30, 10},
          ElectrodeSpacing{100, 5}, ElectrodeSpacing{3, 1}, ElectrodeSpacing{40, 36}, ElectrodeSpacing{800, 720},
          ElectrodeSpacing{20, 0.02}}) {
      std::vector<double> gradient(parameters.size());
      const double value = ApparentResistivityAndLogGradient(model, spacing, gradient, ForwardEngine::Accurate);
      EXPECT_TRUE(SameBits(value, ApparentResistivity(model, spacing, ForwardEngine::Accurate)));
      double scale = 0;
      for (const double g : gradient) scale = std::max(scale, std::abs(g));
      for (std::size_t j = 0; j < parameters.size(); ++j) {
        const auto ln = [&](double change) {
          TLayerModel changed = model;
          SetParameterValue(changed, parameters[j], ParameterValue(model, parameters[j]) * std::exp(change));
          return std::log(ApparentResistivity(changed, spacing, ForwardEngine::Accurate));
        };
        EXPECT_NEAR(gradient[j], (ln(kLnStep) - ln(-kLnStep)) / (2 * kLnStep), kDerivativeTolerance * scale)
            << model.LayerCount() << " layers, AB/2 " << spacing.ab2 << ", MN/2 " << spacing.mn2 << ", "
            << ParameterName(parameters[j]);
      }
    }
  }
}

TEST(ApparentResistivityAndLogGradient, OfAHomogeneousEarthIsOneForItsResistivity) {
  std::vector<double> gradient(1);
  const double rhoA = ApparentResistivityAndLogGradient(Model({42}, {}), {10}, gradient);
  EXPECT_TRUE(SameBits(rhoA, ApparentResistivity(Model({42}, {}), 10)));
  EXPECT_EQ(gradient[0], 1.0);
}

TEST(ApparentResistivityAndLogGradient, OfTheSameResistivityEverywhereIgnoresTheThicknesses) {
  // Every layer the same: the transform is rho at every sample, so its share
  // falls entirely on the resistivities and none on the boundaries.
  std::vector<double> gradient(5);
  ApparentResistivityAndLogGradient(Model({30, 30, 30}, {5, 20}), {40}, gradient);
  EXPECT_NEAR(gradient[0] + gradient[1] + gradient[2], 1.0, 1e-12);
  EXPECT_EQ(gradient[3], 0.0);
  EXPECT_EQ(gradient[4], 0.0);
}

}  // namespace
}  // namespace kestrava
