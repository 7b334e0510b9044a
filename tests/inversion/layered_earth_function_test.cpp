// The layered-earth fit as a least-squares function: held combinations of
// log-parameters, its derivatives through them, and rows beyond the data.
#include "inversion/layered_earth_function.h"

#include <gtest/gtest.h>

#include <cmath>

#include "inversion/fit.h"
#include "sounding_fixtures.h"

namespace kestrava {
namespace {

using test::Model;
using test::NoiseFreeSounding;
using test::RequestFrom;

const TLayerModel kTruth = Model({50, 10, 80}, {9, 45});
const TLayerModel kStart = Model({40, 20, 60}, {5, 30});

TEST(HeldCombination, KeepsTheConductanceOrTransverseResistanceWhileTheOthersFit) {
  const struct {
    const char* name;
    HeldCombination held;
    double (*quantity)(const TLayerModel&);
    double value;
  } cases[] = {
      {"S2 of the truth", HoldConductance(2, 4.5), [](const TLayerModel& m) { return m.Thickness(2) / m.Resistivity(2); },
       4.5},
      {"S2 off the truth", HoldConductance(2, 3), [](const TLayerModel& m) { return m.Thickness(2) / m.Resistivity(2); },
       3},
      {"T1 of the truth", HoldTransverseResistance(1, 450),
       [](const TLayerModel& m) { return m.Thickness(1) * m.Resistivity(1); }, 450},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FitRequest request = RequestFrom(NoiseFreeSounding(kTruth), kStart);
    request.held = {c.held};
    const FitResult fit = FitModel(request);
    EXPECT_NEAR(c.quantity(fit.model) / c.value, 1, 1e-12);
    EXPECT_EQ(fit.freeParameters, 4);
    EXPECT_FALSE(fit.layers[0].thicknessFixed || fit.layers[1].thicknessFixed);
    // Held exactly: the data leave it no doubt.
    const int layer = c.held.terms.front().first.layer;
    const FittedLayer& held = fit.layers[static_cast<std::size_t>(layer - 1)];
    EXPECT_EQ(c.held.terms[1].second < 0 ? held.conductanceFactor : held.transverseResistanceFactor, 1.0);
    if (c.value == 4.5 || c.value == 450) {
      EXPECT_LT(fit.rmsPercent, 0.01);
    } else {
      EXPECT_GT(fit.rmsPercent, 1);
    }
  }
}

TEST(HeldCombination, BreakingItsRulesIsAProgrammingError) {
  const ParameterId h2{ParameterKind::Thickness, 2};
  FitRequest fixedFollower = RequestFrom(NoiseFreeSounding(kTruth), kStart);
  fixedFollower.SetSetup(h2, {true, std::nullopt, std::nullopt});
  fixedFollower.held = {HoldConductance(2, 4.5)};
  FitRequest twice = RequestFrom(NoiseFreeSounding(kTruth), kStart);
  twice.held = {HoldConductance(2, 4.5), HoldTransverseResistance(2, 450)};
  FitRequest outside = RequestFrom(NoiseFreeSounding(kTruth), kStart);
  outside.held = {HoldConductance(3, 1)};
  for (const FitRequest* request : {&fixedFollower, &twice, &outside})
    EXPECT_THROW(FitModel(*request), std::invalid_argument);
}

TEST(LayeredEarthFunction, HandsTheDerivativesOfAFollowerToTheParametersItFollows) {
  FitRequest request = RequestFrom(NoiseFreeSounding(kTruth), kStart);
  request.SetSetup({ParameterKind::Resistivity, 3}, {true, std::nullopt, std::nullopt});
  request.held = {{{{{ParameterKind::Thickness, 1}, 2.0}, {{ParameterKind::Resistivity, 1}, -1.0},
                    {{ParameterKind::Resistivity, 3}, 0.5}},
                   std::log(3.0)}};
  const LayeredEarthFunction function(request, kStart);
  ASSERT_EQ(function.NumParameters(), 3);  // rho1, rho2, h2
  const Eigen::VectorXd x = function.StartPoint();
  LayeredEarthFunction::Evaluation at;
  function(x, at);
  // Central differences in the variables: truncation of order step^2.
  constexpr double kStep = 1e-5;
  for (int j = 0; j < function.NumParameters(); ++j) {
    LayeredEarthFunction::Evaluation up, down;
    Eigen::VectorXd moved = x;
    moved[j] += kStep;
    function(moved, up);
    moved[j] -= 2 * kStep;
    function(moved, down);
    const Eigen::VectorXd difference = (up.residuals - down.residuals) / (2 * kStep);
    EXPECT_LT((difference - at.jacobian.col(j)).cwiseAbs().maxCoeff(), 1e-7) << "variable " << j;
  }
  // 2 ln h1 - ln rho1 + 0.5 ln rho3 = ln 3.
  const TLayerModel model = function.ModelAt(x);
  EXPECT_NEAR(2 * std::log(model.Thickness(1)) - std::log(model.Resistivity(1)) + 0.5 * std::log(model.Resistivity(3)),
              std::log(3.0), 1e-12);
}

// The fit with rows beyond the data: weight * (x - reference) pulls the
// variables towards a reference, as a smoothness or damping term would.
struct DampedTowards {
  const LayeredEarthFunction& data;
  Eigen::VectorXd reference;
  double weight;
  using Evaluation = LayeredEarthFunction::Evaluation;

  int NumResiduals() const { return data.NumResiduals() + data.NumParameters(); }
  int NumParameters() const { return data.NumParameters(); }
  void operator()(const Eigen::VectorXd& x, Evaluation& evaluation) const {
    data(x, evaluation);
    const int m = data.NumResiduals();
    const int n = NumParameters();
    evaluation.residuals.conservativeResize(m + n);
    evaluation.residuals.tail(n) = weight * (x - reference);
    evaluation.jacobian.conservativeResize(m + n, n);
    evaluation.jacobian.bottomRows(n) = weight * Eigen::MatrixXd::Identity(n, n);
  }
};

TEST(LayeredEarthFunction, TakesRowsBeyondTheDataInTheSameSolver) {
  const FitRequest request = RequestFrom(test::NoisySounding(kTruth, 0.02, 5), kStart);
  const LayeredEarthFunction function(request, kStart);
  const Eigen::VectorXd reference = function.StartPoint();
  auto solve = [&](double weight) {
    Eigen::VectorXd x = reference;
    LayeredEarthFunction::Evaluation end;
    LevenbergMarquardt().Solve(DampedTowards{function, reference, weight}, function.Box(), x, end);
    EXPECT_EQ(end.residuals.size(), 26 + 5);
    EXPECT_EQ(end.calculated.size(), 26u);
    return x;
  };
  // Without weight: the plain fit, bit for bit.
  EXPECT_EQ(function.ModelAt(solve(0)), FitModel(request).model);
  // A heavy weight holds the start; a moderate one lands in between.
  EXPECT_LT((solve(1e6) - reference).cwiseAbs().maxCoeff(), 1e-3);
  const double free = (solve(0) - reference).norm();
  const double damped = (solve(1) - reference).norm();
  EXPECT_GT(damped, 0);
  EXPECT_LT(damped, free);
}

}  // namespace
}  // namespace kestrava
