// Any four-electrode array on the surface of a layered earth, from the
// potentials (model/accurate_apparent_resistivity.h).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "exact_soundings.h"
#include "layer_models.h"
#include "model/accurate_apparent_resistivity.h"
#include "model/electrode_spacing.h"
#include "model/spacing_apparent_resistivity.h"

namespace kestrava {
namespace {

using test::Model;

constexpr double kTolerance = 1e-6;

double RelativeError(double value, long double exact) {
  return std::fabs(static_cast<double>((value - exact) / exact));
}

struct NamedSpacing {
  std::string name;
  ElectrodeSpacing spacing;
};

// One point of each array at spacing a; n = 15 for dipole-dipole loses so many
// digits in the potentials' difference that it takes the ideal curve's
// integrals instead.
std::vector<NamedSpacing> Arrays(double a) {
  return {
      {"dipole-dipole n 1", DipoleDipoleSpacing(a, 1)},
      {"dipole-dipole n 4", DipoleDipoleSpacing(a, 4)},
      {"dipole-dipole n 15", DipoleDipoleSpacing(a, 15)},
      {"pole-dipole n 2", PoleDipoleSpacing(a, 2)},
      {"pole-pole", PolePoleSpacing(a)},
      // A at 0, B at 7 a, M at 2 a, N at 3.5 a: inside, off centre.
      {"inner dipole", FourElectrodeSpacing(2 * a, 3.5 * a, 5 * a, 3.5 * a)},
      // A at 0, B at 10 a, M at 13 a, N at 30 a: outside, unequal dipoles.
      {"outer dipoles", FourElectrodeSpacing(13 * a, 30 * a, 3 * a, 20 * a)},
  };
}

long double Exact(double rho2, const ElectrodeSpacing& s) {
  const auto far = [](double r) { return r == 0 ? std::numeric_limits<long double>::infinity() : r; };
  return exact::TwoLayerArray(1, rho2, 1, far(s.am), far(s.an), far(s.bm), far(s.bn));
}

TEST(FourElectrodeArrays, MatchTheTwoLayerPotentialsImageSeries) {
  // A dipole-dipole point at n = 15 is the difference of two means of the
  // ideal curve, which magnifies the ideal value's 1e-8 about 2 n^2 times.
  for (const double ratio : {1e-6, 1e-3, 0.1, 10.0, 1e3, 1e6})
    for (const double a : {0.01, 0.3, 3.0, 30.0, 300.0})
      for (const NamedSpacing& array : Arrays(a))
        EXPECT_LT(RelativeError(AccurateApparentResistivity(Model({1, ratio}, {1}), array.spacing),
                                Exact(ratio, array.spacing)),
                  array.name == "dipole-dipole n 15" ? 2e-5 : kTolerance)
            << array.name << ", rho2/rho1 " << ratio << ", a " << a;
}

TEST(FourElectrodeArrays, AreReciprocal) {
  // Current and potential electrodes swapped: A <-> M, B <-> N, so AN <-> BM.
  const TLayerModel models[] = {Model({1, 1e4}, {1}), Model({300, 3, 3000, 30, 0.3}, {3, 8, 20, 90}),
                                Model({1e4, 1, 1e4}, {10, 1})};
  for (const TLayerModel& model : models)
    for (const double a : {0.5, 5.0, 50.0})
      for (const NamedSpacing& array : Arrays(a)) {
        const ElectrodeSpacing& s = array.spacing;
        const ElectrodeSpacing swapped = FourElectrodeSpacing(s.am, s.bm, s.an, s.bn);
        const double rhoA = AccurateApparentResistivity(model, s);
        EXPECT_LT(RelativeError(AccurateApparentResistivity(model, swapped), rhoA), 1e-9)
            << array.name << ", a " << a;
      }
}

TEST(FourElectrodeArrays, GiveSchlumbergerAndWennerTheirOwnValues) {
  const TLayerModel model = Model({50, 10, 80}, {9, 45});
  for (const double L : {0.5, 20.0, 600.0})
    for (const double l : {L / 3, L / 5, 0.9 * L}) {
      const ElectrodeSpacing asFour = FourElectrodeSpacing(L - l, L + l, L + l, L - l);
      EXPECT_DOUBLE_EQ(asFour.ab2, L);
      EXPECT_LT(RelativeError(AccurateApparentResistivity(model, asFour),
                              AccurateApparentResistivity(model, ElectrodeSpacing{L, l})),
                1e-10)
          << "AB/2 " << L << ", MN/2 " << l;
    }
}

TEST(FourElectrodeArrays, GiveAHomogeneousEarthItsResistivity) {
  for (const TLayerModel& model : {Model({42}, {}), Model({42, 42, 42}, {3, 30})})
    for (const double a : {1e-3, 1.0, 1e5})
      for (const NamedSpacing& array : Arrays(a))
        EXPECT_NEAR(AccurateApparentResistivity(model, array.spacing), 42.0, 42.0 * 1e-13) << array.name;
}

TEST(FourElectrodeArrays, MeansOfTheIdealCurveStayWithinTheResistivities) {
  // Every array here weighs the ideal curve positively; a dipole-dipole point
  // does not (see below).
  const TLayerModel models[] = {Model({1e6, 1, 1}, {1, 1}), Model({1, 1e6}, {1}), Model({1, 1e-6}, {1}),
                                Model({1e-3, 1e3, 1e-3}, {1, 10}), Model({1e4, 1, 1e4}, {10, 1})};
  for (const TLayerModel& model : models) {
    double lowest = model.Resistivity(1);
    double highest = lowest;
    for (int i = 2; i <= model.LayerCount(); ++i) {
      lowest = std::min(lowest, model.Resistivity(i));
      highest = std::max(highest, model.Resistivity(i));
    }
    for (int j = 0; j <= 6 * 5; ++j) {
      const double a = 0.1 * std::pow(10.0, j / 5.0);
      for (const NamedSpacing& array : Arrays(a)) {
        if (array.name.starts_with("dipole-dipole") || array.name == "outer dipoles") continue;
        const double rhoA = AccurateApparentResistivity(model, array.spacing);
        EXPECT_GE(rhoA, lowest) << array.name << ", a " << a;
        EXPECT_LE(rhoA, highest) << array.name << ", a " << a;
      }
    }
  }
}

TEST(FourElectrodeArrays, DipoleDipoleDipsBelowTheTopOverAResistiveBase) {
  // The second difference of the potential undershoots where the ideal curve
  // starts to rise: a physical dip, which the image series shows too.
  const ElectrodeSpacing spacing = DipoleDipoleSpacing(0.2, 2);
  const long double exact = Exact(100, spacing);
  EXPECT_LT(exact, 1.0L);
  const double rhoA = AccurateApparentResistivity(Model({1, 100}, {1}), spacing);
  EXPECT_LT(rhoA, 1.0);
  EXPECT_LT(RelativeError(rhoA, exact), kTolerance);
}

TEST(FourElectrodeArrays, CarryAnExactLogGradient) {
  // Central differences in ln p, on the potentials and on the ideal curve's
  // integrals (n = 15, and a resistive base under a conductive cover).
  const TLayerModel models[] = {Model({50, 10, 80}, {9, 45}), Model({1, 1e4}, {1}),
                                Model({20, 2000, 10, 500}, {1.5, 10, 60})};
  constexpr double kStep = 1e-3;
  for (const TLayerModel& model : models)
    for (const double a : {0.5, 5.0, 50.0})
      for (const NamedSpacing& array : Arrays(a)) {
        const int n = model.LayerCount();
        std::vector<double> gradient(static_cast<std::size_t>(2 * n - 1));
        const double value = AccurateApparentResistivityAndLogGradient(model, array.spacing, gradient);
        EXPECT_EQ(value, AccurateApparentResistivity(model, array.spacing));
        for (int p = 0; p < 2 * n - 1; ++p) {
          const auto shifted = [&](double factor) {
            TLayerModel m = model;
            if (p < n)
              m.SetResistivity(p + 1, model.Resistivity(p + 1) * factor);
            else
              m.SetThickness(p - n + 1, model.Thickness(p - n + 1) * factor);
            return std::log(AccurateApparentResistivity(m, array.spacing));
          };
          const double central = (shifted(std::exp(kStep)) - shifted(std::exp(-kStep))) / (2 * kStep);
          EXPECT_NEAR(gradient[static_cast<std::size_t>(p)], central, 1e-6)
              << array.name << ", a " << a << ", parameter " << p << ", " << n << " layers";
        }
      }
}

TEST(FourElectrodeArrays, RefuseGeometriesThatMeasureNothing) {
  const TLayerModel model = Model({50, 10, 80}, {9, 45});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const ElectrodeSpacing refused[] = {
      FourElectrodeSpacing(5, 5, 0, 0),    // M and N equally far from A
      FourElectrodeSpacing(3, 3, 7, 7),    // M and N at one place
      FourElectrodeSpacing(3, -5, 0, 0),   // a negative distance
      FourElectrodeSpacing(3, nan, 0, 0),  // not a number
      FourElectrodeSpacing(std::numeric_limits<double>::infinity(), 0, 0, 0),
  };
  for (const ElectrodeSpacing& spacing : refused) {
    EXPECT_NE(FourElectrodeProblem(spacing), nullptr);
    EXPECT_THROW(AccurateApparentResistivity(model, spacing), std::invalid_argument);
  }
  // The 70-coefficient filter computes the Schlumberger array only.
  EXPECT_THROW(ApparentResistivity(model, DipoleDipoleSpacing(1, 2), ForwardEngine::Filter70), std::invalid_argument);
}

TEST(FourElectrodeArrays, TakeTheMeanElectrodeDistanceAsAbscissa) {
  EXPECT_DOUBLE_EQ(DipoleDipoleSpacing(10, 3).ab2, 40);   // (n + 1) a
  EXPECT_DOUBLE_EQ(PoleDipoleSpacing(10, 3).ab2, 35);     // (n + 1/2) a
  EXPECT_DOUBLE_EQ(PolePoleSpacing(10).ab2, 10);          // a
  EXPECT_DOUBLE_EQ(FourElectrodeSpacing(10, 20, 20, 10).ab2, 15);  // Wenner: 1.5 a
  // K = 2 pi / sum: pi a n (n + 1) (n + 2) for dipole-dipole, 2 pi a n (n + 1) for pole-dipole.
  EXPECT_NEAR(-2 * M_PI / FourElectrodeInverseDistanceSum(DipoleDipoleSpacing(10, 3)), M_PI * 10 * 3 * 4 * 5, 1e-9);
  EXPECT_NEAR(2 * M_PI / FourElectrodeInverseDistanceSum(PoleDipoleSpacing(10, 3)), 2 * M_PI * 10 * 3 * 4, 1e-9);
}

}  // namespace
}  // namespace kestrava
