// The finite-MN apparent resistivity's log-gradient, summed over the
// quadrature's nodes from the exact ideal one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "data/wenner_spacing.h"
#include "inversion/fit_request.h"
#include "inversion/sounding_jacobian.h"
#include "model/spacing_apparent_resistivity.h"
#include "sounding_fixtures.h"

namespace kestrava {
namespace {

using test::Model;

// As for the ideal gradient: truncation of order step^2, rounding of order
// 1e-16 / step.
constexpr double kLnStep = 1e-4;
constexpr double kDerivativeTolerance = 1e-6;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

double LnApparentResistivity(TLayerModel model, ParameterId id, double lnChange, ElectrodeSpacing spacing) {
  if (id.kind == ParameterKind::Resistivity)
    model.SetResistivity(id.layer, model.Resistivity(id.layer) * std::exp(lnChange));
  else
    model.SetThickness(id.layer, model.Thickness(id.layer) * std::exp(lnChange));
  return std::log(ApparentResistivity(model, spacing));
}

const TLayerModel kModels[] = {
    Model({50, 10, 80}, {9, 45}),
    Model({10, 1000}, {2}),
    Model({300, 30, 3000, 30, 300}, {3, 8, 20, 90}),
    Model({80, 10, 250, 40, 1000, 20, 150}, {0.8, 2.5, 6, 15, 40, 120}),
};

// Ideal, field Schlumberger segments, Wenner and a dipole reaching almost to
// the current electrodes (five pieces).
std::vector<ElectrodeSpacing> Spacings() {
  std::vector<ElectrodeSpacing> spacings;
  for (const double ab2 : {1.0, 6.3, 25.0, 100.0, 630.0}) {
    spacings.push_back({ab2, 0});
    spacings.push_back({ab2, ab2 / 5});
    spacings.push_back({ab2, 0.9 * ab2});
    spacings.push_back({WennerAB2(ab2), WennerMN2(ab2)});
  }
  return spacings;
}

TEST(SpacingLogGradientSum, GivesTheFiniteSpacingApparentResistivityBitForBit) {
  for (const TLayerModel& model : kModels)
    for (const ElectrodeSpacing& spacing : Spacings()) {
      std::vector<double> gradient(static_cast<std::size_t>(2 * model.LayerCount() - 1));
      EXPECT_TRUE(SameBits(ApparentResistivityAndLogGradient(model, spacing, gradient),
                           ApparentResistivity(model, spacing)))
          << model.LayerCount() << " layers, AB/2 " << spacing.ab2 << ", MN/2 " << spacing.mn2;
    }
}

TEST(SpacingLogGradientSum, MatchesCentralDifferencesOfTheFiniteSpacingApparentResistivity) {
  for (const TLayerModel& model : kModels) {
    const std::vector<ParameterId> parameters = ModelParameters(model.LayerCount());
    for (const ElectrodeSpacing& spacing : Spacings()) {
      std::vector<double> gradient(parameters.size());
      ApparentResistivityAndLogGradient(model, spacing, gradient);
      // Relative to the largest derivative at the point: a parameter the
      // spacing cannot see has a derivative near 0 with no relative meaning.
      double scale = 0;
      for (const double g : gradient) scale = std::max(scale, std::abs(g));
      for (std::size_t j = 0; j < parameters.size(); ++j) {
        const double difference = (LnApparentResistivity(model, parameters[j], kLnStep, spacing) -
                                   LnApparentResistivity(model, parameters[j], -kLnStep, spacing)) /
                                  (2 * kLnStep);
        EXPECT_NEAR(gradient[j], difference, kDerivativeTolerance * scale)
            << model.LayerCount() << " layers, AB/2 " << spacing.ab2 << ", MN/2 " << spacing.mn2 << ", "
            << ParameterName(parameters[j]);
      }
    }
  }
}

TEST(SpacingLogGradientSum, PutsAllOfAHomogeneousEarthOnItsResistivities) {
  std::vector<double> gradient(5);
  ApparentResistivityAndLogGradient(Model({30, 30, 30}, {5, 20}), ElectrodeSpacing{40, 13}, gradient);
  EXPECT_NEAR(gradient[0] + gradient[1] + gradient[2], 1.0, 1e-14);
  EXPECT_EQ(gradient[3], 0.0);
  EXPECT_EQ(gradient[4], 0.0);
}

}  // namespace
}  // namespace kestrava
