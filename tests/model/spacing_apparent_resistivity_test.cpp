/*
 * Compares the apparent resistivity at a finite MN/2 with values reached by other routes: image
 * series of two-layer earths, closed forms for powers of r, and a fine Simpson rule. The code
 * under test averages ideal values at nodes between AB/2 - MN/2 and AB/2 + MN/2, so some tests
 * look at the nodes and weights alone and others at the whole result. Comparisons with the image
 * series allow for the filter's error; those that use the filter on both sides are far tighter.
 * The rest covers the switch to the ideal value at small MN/2, refused spacings, and faults, after
 * which no watched flag may stay raised.
 */
#include "model/spacing_apparent_resistivity.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <vector>

#include "layer_models.h"
#include "data/wenner_spacing.h"
#include "model/apparent_resistivity.h"
#include "model/floating_point_check.h"

namespace kestrava {

namespace {

// The filter's sum is 0.99988683 and its error a few 1e-4 beside that.
constexpr double kFilterTolerance = 1e-3;
// The values are given to nine digits.
constexpr double kTableDigits = 1e-8;
// The worst measured error of the quadrature (model/electrode_spacing.h).
constexpr double kQuadratureTolerance = 2e-8;
// Measured: rhoS(AB/2) differs from the mean by at most 13 (MN/2 / AB/2)^2.
constexpr double kSecondOrderFactor = 13;

using test::Model;

// Stricter than ==, which takes 0.0 and -0.0 for equal.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
// Needs exact to be nonzero. A NaN value gives NaN, which fails every EXPECT_LT.
double RelativeError(double value, double exact) { return std::abs(value / exact - 1.0); }

// The two-layer earth by images, independent of the filter: the potential of
// a unit source at distance r on the surface is rho1 / (2 pi) * G(r), with
//   G(r) = 1/r + 2 sum_n k^n / sqrt(r^2 + (2 n h)^2),  k = (rho2 - rho1) / (rho2 + rho1).
struct TwoLayerImages {
  double rho1;
  double rho2;
  double h;

  // Adds k^n term(2 n h) until |k^n| is at most 1e-18. Both resistivities must be positive, so
  // that |k| < 1; at |k| = 1 the loop would not end. For 100 over 10 ohm.m, k = -0.818 and about
  // 207 terms are taken; for 10 over 1000, k = 0.980 and about 2070. Equal resistivities give k =
  // 0 and stop after one term.
  template <typename Term>
  double Series(Term term) const {
    const double k = (rho2 - rho1) / (rho2 + rho1);
    double sum = 0.0;
    double kn = 1.0;
    for (int n = 1; std::abs(kn) > 1e-18; ++n) {
      kn *= k;
      sum += kn * term(2.0 * n * h);
    }
    return sum;
  }
  double G(double r) const {
    return 1.0 / r + 2.0 * Series([r](double depth) { return 1.0 / std::sqrt(r * r + depth * depth); });
  }
  // rho_a = pi (L^2 - l^2) / (2 l) * voltage, the voltage 2 (V(L - l) - V(L + l)).
  double Finite(double L, double l) const { return rho1 * (L * L - l * l) / (2.0 * l) * (G(L - l) - G(L + l)); }
  // rho_S = -2 pi r^2 dV/dr.
  double Ideal(double r) const {
    // Applying -r^2 d/dr to G term by term turns 1/r into 1 and 1 / sqrt(r^2 + d^2) into r^3 /
    // (r^2 + d^2)^(3/2).
    return rho1 * (1.0 + 2.0 * Series([r](double depth) { return r * r * r / std::pow(r * r + depth * depth, 1.5); }));
  }
};

TEST(SpacingApparentResistivity, AgreesWithTheImageSeriesOfTwoLayerEarths) {
  // A Wenner spacing of 20 is AB/2 30 and MN/2 10, so the last row must repeat the 122.544313 of
  // the fifth.
  const struct {
    TwoLayerImages earth;
    ElectrodeSpacing spacing;
    double finite;
    double ideal;  // 0: not given
  } rows[] = {
      {{100, 10, 5}, {10, 1}, 52.0954594, 51.5588862},
      {{100, 10, 5}, {10, 2}, 53.7078367, 51.5588862},
      {{100, 10, 5}, {30, 10}, 12.8603389, 11.5084821},
      {{100, 10, 5}, {WennerAB2(5), WennerMN2(5)}, 73.3904463, 0},
      {{10, 1000, 2}, {30, 10}, 122.544313, 131.926717},
      {{10, 1000, 2}, {100, 20}, 340.741477, 348.364383},
      {{10, 1000, 2}, {WennerAB2(20), WennerMN2(20)}, 122.544313, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.earth.rho1 << ", " << row.earth.rho2 << " ohm.m over " << row.earth.h
                                    << " m, AB/2 " << row.spacing.ab2 << ", MN/2 " << row.spacing.mn2);
    const TwoLayerImages& e = row.earth;
    const TLayerModel model = Model({e.rho1, e.rho2}, {e.h});
    // The series is held against the table first, to nine digits, so that the looser comparison of
    // the filter below rests on two agreeing references.
    EXPECT_LT(RelativeError(e.Finite(row.spacing.ab2, row.spacing.mn2), row.finite), kTableDigits);
    EXPECT_LT(RelativeError(ApparentResistivity(model, row.spacing), row.finite), kFilterTolerance);
    if (row.ideal == 0) continue;
    EXPECT_LT(RelativeError(e.Ideal(row.spacing.ab2), row.ideal), kTableDigits);
    EXPECT_LT(RelativeError(ApparentResistivity(model, ElectrodeSpacing{row.spacing.ab2, 0}), row.ideal),
              kFilterTolerance);
  }
}

TEST(SpacingApparentResistivity, OfAHomogeneousEarthIsTheIdealValueForEveryMN2BelowAB2) {
  const TLayerModel earths[] = {Model({100}, {}), Model({100, 100, 100}, {2, 30})};
  for (const TLayerModel& earth : earths)
    for (const double ab2 : {1e-3, 1.0, 37.0, 1e6}) {
      // Taken from the filter instead of the true 100: its sum of 0.99988683 puts the value near
      // 99.9887, far outside 1e-12. That factor is the same at each node and drops out of the
      // comparison.
      const double ideal = ApparentResistivity(earth, ab2);
      // The last MN/2 is the largest double below AB/2. At AB/2 = 1 this leaves AB/2 - MN/2 =
      // 2^-53, and the interval in ln r is ln(2^54), about 37.4 long.
      for (const double mn2 : {1e-5 * ab2, 0.01 * ab2, 0.2 * ab2, ab2 / 3, 0.9 * ab2, 0.999999 * ab2,
                               std::nextafter(ab2, 0.0)})
        EXPECT_NEAR(ApparentResistivity(earth, ElectrodeSpacing{ab2, mn2}), ideal, 1e-12 * ideal)
            << earth.LayerCount() << " layers, AB/2 " << ab2 << ", MN/2 " << mn2;
    }
}

// The exact mean of r^p with the weight (L^2 - l^2) / (2 l) / r^2.
double MeanOfPower(double L, double l, int p) {
  // This factor makes the mean of a constant 1: for L = 10 and l = 2 it is 96 / 4 = 24, and 24
  // (1/8 - 1/12) = 1. Needs 0 < l < L.
  const double factor = (L * L - l * l) / (2.0 * l);
  // The integrand is r^(p - 2), here 1 / r, whose integral is a logarithm; the general formula
  // would divide by p - 1 = 0.
  if (p == 1) return factor * std::log((L + l) / (L - l));
  return factor * (std::pow(L + l, p - 1) - std::pow(L - l, p - 1)) / (p - 1);
}

TEST(SpacingQuadrature, AveragesPowersOfRWithTheWeightOfThePotentialDipole) {
  // Curves of slope p on a log-log plot: the rule is exact for none, and
  // must still give them to far better than the filter.
  for (const double ratio : {0.05, 0.2, 1.0 / 3, 0.5, 0.9, 0.999})
    for (const int p : {-3, -1, 0, 1, 2}) {
      const ElectrodeSpacing spacing{10, 10 * ratio};
      const SpacingQuadrature rule(spacing);
      double mean = 0.0;
      for (int i = 0; i < rule.NodeCount(); ++i) mean += rule.Node(i).weight * std::pow(rule.Node(i).spacing, p);
      const double exact = MeanOfPower(spacing.ab2, spacing.mn2, p);
      EXPECT_LT(RelativeError(mean, exact), 1e-9) << "MN/2 / AB/2 " << ratio << ", r^" << p;
    }
}

TEST(SpacingQuadrature, SpreadsRisingNodesOverTheDipoleInPiecesOfSixWithWeightsSummingToOne) {
  // The number of pieces follows the length ln((L + l) / (L - l)): 0.41 at {10, 2} takes one, 1.10
  // at {10, 5} two, 2.94 at {10, 9} five and 5.29 in the last row eight. In that row L^2 would
  // overflow, so the weights have to come out finite without it.
  const struct {
    ElectrodeSpacing spacing;
    int nodes;
  } cases[] = {
      {{10, 0}, 1},  {{10, 2.9e-4}, 1},  {{10, 3.1e-4}, 6},  {{10, 2}, 6},
      {{WennerAB2(4), WennerMN2(4)}, 6}, {{10, 5}, 12}, {{10, 9}, 30}, {{1e300, 0.99e300}, 48},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "AB/2 " << c.spacing.ab2 << ", MN/2 " << c.spacing.mn2);
    const SpacingQuadrature rule(c.spacing);
    ASSERT_EQ(rule.NodeCount(), c.nodes);
    if (c.nodes == 1) {
      // One node at AB/2 itself with a weight of exactly 1 lets the result match the ideal value
      // bit for bit.
      EXPECT_TRUE(rule.IsIdeal());
      EXPECT_EQ(rule.Node(0).spacing, c.spacing.ab2);
      EXPECT_EQ(rule.Node(0).weight, 1.0);
      continue;
    }
    // Holds the previous node, starting from the near end of the dipole, so the nodes must rise
    // strictly and none may lie on or outside either end.
    double below = c.spacing.ab2 - c.spacing.mn2;
    double sum = 0.0;
    for (int i = 0; i < rule.NodeCount(); ++i) {
      EXPECT_GT(rule.Node(i).spacing, below) << i;
      EXPECT_GT(rule.Node(i).weight, 0.0) << i;
      below = rule.Node(i).spacing;
      sum += rule.Node(i).weight;
    }
    EXPECT_LT(below, c.spacing.ab2 + c.spacing.mn2);
    // Much tighter than the 1e-9 asked of the powers of r, because any excess in this sum would go
    // straight into the resistivity of a homogeneous earth.
    EXPECT_NEAR(sum, 1.0, 1e-15);
  }
}

// The weighted mean of rhoS by Simpson's rule on 4000 steps per unit of ln r,
// its error far below the quadrature's.
double SimpsonMean(const TLayerModel& model, ElectrodeSpacing spacing) {
  const double L = spacing.ab2, l = spacing.mn2;
  // With t = ln r, dr / r^2 becomes dt / r, which is why the sum below divides by r only once.
  // MN/2 must be above 0, or the length and the number of steps would both be zero.
  const double a = std::log(L - l), length = std::log((L + l) / (L - l));
  // Simpson's rule needs an even number of steps, so the rounding up comes before the doubling:
  // MN/2 = AB/2 / 3 has length ln 2, and 1386.3 becomes 1387 and then 2774 steps.
  const int steps = 2 * static_cast<int>(std::ceil(2000 * length));
  const double step = length / steps;
  double sum = 0.0;
  for (int i = 0; i <= steps; ++i) {
    const double r = std::exp(a + i * step);
    // Simpson's factors run 1, 4, 2, 4, ..., 2, 4, 1.
    const double factor = (i == 0 || i == steps) ? 1 : (i % 2 == 1 ? 4 : 2);
    sum += factor * ApparentResistivity(model, r) / r;
  }
  return (L * L - l * l) / (2.0 * l) * sum * step / 3.0;
}

TEST(SpacingApparentResistivity, IsTheMeanOfTheIdealCurveToTheMeasuredAccuracy) {
  // Among the hardest of the earths the error table was measured on.
  const TLayerModel earths[] = {Model({1, 1e4}, {1}), Model({1, 100, 0.01}, {1, 0.05}),
                                Model({1, 0.01, 100}, {1, 3}), DefaultLayerModel()};
  for (const TLayerModel& earth : earths)
    for (const double ab2 : {0.3, 1.0, 2.5, 8.0, 40.0})
      for (const double ratio : {0.2, 1.0 / 3, 0.5, 0.9}) {
        const ElectrodeSpacing spacing{ab2, ratio * ab2};
        // Both sides average the same filtered curve, so the filter's error of a few 1e-4 drops
        // out and only the quadrature's remains.
        EXPECT_LT(RelativeError(ApparentResistivity(earth, spacing), SimpsonMean(earth, spacing)),
                  kQuadratureTolerance)
            << earth.LayerCount() << " layers, AB/2 " << ab2 << ", MN/2 / AB/2 " << ratio;
      }
}

TEST(SpacingApparentResistivity, TendsToTheIdealValueAsMN2ShrinksWithoutAJumpWhereItSwitches) {
  const TLayerModel earths[] = {DefaultLayerModel(), Model({100, 10}, {5}), Model({10, 1000}, {2}),
                                Model({1, 100, 0.01}, {1, 0.05})};
  for (const TLayerModel& earth : earths)
    for (const double ab2 : {0.5, 3.0, 10.0, 60.0, 400.0}) {
      SCOPED_TRACE(testing::Message() << earth.LayerCount() << " layers, AB/2 " << ab2);
      const double ideal = ApparentResistivity(earth, ab2);
      EXPECT_TRUE(SameBits(ApparentResistivity(earth, ElectrodeSpacing{ab2, 0}), ideal));
      // The largest double under the limit still has to give the ideal value's own bits; the loop
      // below then starts from ratios where the mean is taken.
      const double justBelow = std::nextafter(kIdealBelowSpacingRatio * ab2, 0.0);
      EXPECT_TRUE(SameBits(ApparentResistivity(earth, ElectrodeSpacing{ab2, justBelow}), ideal));
      // The bound falls with the square of the ratio, from 0.13 at 0.1 to 1.3e-3 at 0.01 and
      // 1.3e-5 at 1e-3. By the limit itself the step between mean and ideal value is too small to
      // show as a jump.
      for (const double ratio : {0.1, 0.01, 1e-3, kIdealBelowSpacingRatio})
        EXPECT_LT(RelativeError(ApparentResistivity(earth, ElectrodeSpacing{ab2, ratio * ab2}), ideal),
                  kSecondOrderFactor * ratio * ratio)
            << "MN/2 / AB/2 " << ratio;
    }
}

TEST(SpacingApparentResistivity, RefusesElectrodesThatCannotStandSo) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // An MN/2 of 0 is left out, as it asks for the ideal value. NaN compares false with everything,
  // so a condition that only looked for MN/2 >= AB/2 would let it through.
  const ElectrodeSpacing refused[] = {{10, -1}, {10, 10}, {10, 12}, {0, 1},   {-10, 1},
                                      {10, nan}, {nan, 1}, {infinity, 1}, {10, infinity}};
  for (const ElectrodeSpacing& spacing : refused) {
    SCOPED_TRACE(testing::Message() << "AB/2 " << spacing.ab2 << ", MN/2 " << spacing.mn2);
    try {
      const double escaped = ApparentResistivity(DefaultLayerModel(), spacing);
      ADD_FAILURE() << "returned " << escaped;
    } catch (const std::invalid_argument& error) {
      EXPECT_STREQ(error.what(), "MN/2 must be above 0 and below AB/2");
    }
    // An ordered comparison with NaN can itself raise the invalid flag, so a refusal must not
    // leave that behind.
    EXPECT_EQ(std::fetestexcept(kWatchedFloatingPointFlags), 0);
  }
}

TEST(SpacingApparentResistivity, RaisesFloatingPointFaultsInsteadOfReturningThem) {
  // These spacings pass the test of MN/2 against AB/2 and fail later, in the arithmetic. A
  // thickness of -9 turns the decaying exp(-2 h lambda) into exp(18 lambda), which overflows once
  // lambda passes about 39.4. 1.5e308 + 1e308 is beyond 1.8e308. With -80 over 80 ohm.m the
  // recurrence divides -160 by 80 - 80 = 0.
  const struct {
    const char* name;
    TLayerModel model;
    ElectrodeSpacing spacing;
    FloatingPointFault fault;
  } cases[] = {
      {"ideal at AB/2 zero, as the ideal array always did", DefaultLayerModel(), {0, 0}, FloatingPointFault::DivisionByZero},
      {"negative thickness", Model({50, 10, 80}, {-9, 45}), {10, 2}, FloatingPointFault::Overflow},
      {"AB/2 + MN/2 beyond the largest double", DefaultLayerModel(), {1.5e308, 1e308}, FloatingPointFault::Overflow},
      {"resistivity and transform cancel", Model({-80, 80}, {9}), {10, 2}, FloatingPointFault::DivisionByZero},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      const double escaped = ApparentResistivity(c.model, c.spacing);
      ADD_FAILURE() << "returned " << escaped;
    } catch (const FloatingPointError& error) {
      EXPECT_EQ(error.Fault(), c.fault);
    }
    EXPECT_EQ(std::fetestexcept(kWatchedFloatingPointFlags), 0);
  }
}

TEST(SpacingLogGradientSum, RaisesAZeroSumInsteadOfDividingByIt) {
  // Filled with 7 so that the test below can see the constructor set the caller's vector to zero.
  std::vector<double> gradient(3, 7.0);
  SpacingLogGradientSum sum(gradient);
  EXPECT_EQ(gradient, std::vector<double>(3, 0.0));
  const std::vector<double> node{0.5, 0.25, 0.25};
  sum.Add(0.5, 40.0, node);
  // The weighted values are 0.5 * 40 = 20 and 0.5 * -40 = -20, which cancel exactly. The gradient
  // of the logarithm of a mean is divided by that mean, so Finish has nothing to divide by and
  // must throw.
  sum.Add(0.5, -40.0, node);
  EXPECT_THROW(sum.Finish(), FloatingPointError);
  EXPECT_EQ(std::fetestexcept(kWatchedFloatingPointFlags), 0);
}

}  // namespace

}  // namespace kestrava
