// Data as they come from the field: points left out of a fit, wild points
// flagged and weighted down, and MN/2 segments that do not join.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "field_soundings.h"
#include "inversion/fit.h"
#include "inversion/data_error.h"
#include "inversion/fit_report.h"
#include "sounding_fixtures.h"

namespace kestrava {
namespace {

using test::Model;
using test::RequestFrom;

// An 18-point sounding as a field sheet gives one: three layers, 2 % noise,
// AB/2 from 1 to about 680 m.
TSoundingData EighteenPoints() {
  std::vector<double> ab2 = test::NineteenSpacings();
  ab2.pop_back();
  return test::NoisySoundingAt(Model({120, 25, 400}, {3, 15}), ab2, 0.02, 7);
}
TLayerModel Start() { return Model({100, 40, 200}, {2, 10}); }

constexpr int kWildPoint = 8;

// data with some points' measured values multiplied by factor, all else kept.
template <typename Chosen>
TSoundingData Scaled(const TSoundingData& data, double factor, Chosen chosen) {
  std::vector<double> ab2{0.0}, measured{0.0}, mn2{0.0}, error{0.0};
  for (int point = 1; point <= data.Count(); ++point) {
    ab2.push_back(data.AB2(point));
    measured.push_back(data.Measured(point) * (chosen(point) ? factor : 1.0));
    mn2.push_back(data.MN2(point));
    error.push_back(data.ErrorPercent(point));
  }
  TSoundingData scaled(std::move(ab2), std::move(measured));
  scaled.SetMN2(std::move(mn2));
  scaled.SetErrorPercent(std::move(error));
  for (int point = 1; point <= data.Count(); ++point) scaled.SetUsed(point, data.Used(point));
  return scaled;
}

TSoundingData WithWildPoint(const TSoundingData& data) {
  return Scaled(data, 10, [](int point) { return point == kWildPoint; });
}

TSoundingData LeftOut(TSoundingData data, int point) {
  data.SetUsed(point, false);
  return data;
}

TEST(PointsLeftOut, FitAsIfTheyWereNotThereAndStayCalculated) {
  const TSoundingData wild = WithWildPoint(EighteenPoints());
  const TSoundingData without = Scaled(wild, 1e-3, [](int point) { return point == kWildPoint; });  // any value
  const FitResult a = FitModel(RequestFrom(LeftOut(wild, kWildPoint), Start()));
  const FitResult b = FitModel(RequestFrom(LeftOut(without, kWildPoint), Start()));
  // Its value changes nothing: not the model, the RMS, or the outliers.
  EXPECT_EQ(a.model, b.model);
  EXPECT_EQ(a.rmsPercent, b.rmsPercent);
  EXPECT_TRUE(a.outliers.empty());
  EXPECT_LT(a.rmsPercent, 3.0);
  // ... and the point still has its calculated value for the curve.
  ASSERT_EQ(a.calculated.size(), 18u);
  EXPECT_GT(a.calculated[kWildPoint - 1], 0);
  EXPECT_EQ(a.calculated[kWildPoint - 1], b.calculated[kWildPoint - 1]);
}

TEST(PointsLeftOut, CountInTheRefusals) {
  TSoundingData data = test::Sounding({1, 10, 100}, {10, 20, 30});
  for (int point = 1; point <= 3; ++point) data.SetUsed(point, false);
  try {
    FitModel(RequestFrom(data, Model({10, 30}, {5})));
    ADD_FAILURE() << "fitted with every point left out";
  } catch (const FitRefused& refused) {
    EXPECT_EQ(refused.Refusal(), FitRefusal::NoData);
  }
  data.SetUsed(1, true);
  data.SetUsed(2, true);
  try {
    FitModel(RequestFrom(data, Model({10, 30}, {5})));  // 3 free parameters, 2 used points
    ADD_FAILURE() << "fitted with fewer used points than parameters";
  } catch (const FitRefused& refused) {
    EXPECT_EQ(refused.Refusal(), FitRefusal::TooFewPoints);
  }
}

TEST(PointsLeftOut, NeitherCountNorDiluteTheMisfitAFitIsJudgedBy) {
  // A half-space of 100 ohm.m, fixed, against points 5 % off it with a 2 %
  // error: chi^2 6.25 over the used points, whichever are left out.
  TSoundingData data = WithErrorPercent(
      test::Sounding({1, 2, 5, 10, 20, 50}, {100 * std::exp(0.05), 100 * std::exp(-0.05), 100 * std::exp(0.05),
                                             100 * std::exp(-0.05), 100 * std::exp(0.05), 100 * std::exp(-0.05)}),
      2);
  for (const int point : {2, 4, 6}) data.SetUsed(point, false);
  FitRequest request = RequestFrom(data, Model({100}, {}));
  request.SetSetup({ParameterKind::Resistivity, 1}, {true, std::nullopt, std::nullopt});
  const FitResult fit = FitModel(request);
  ASSERT_TRUE(fit.chiSquared);
  EXPECT_NEAR(*fit.chiSquared, 6.25, 1e-9);
  EXPECT_TRUE(fit.unexplained);
}

TEST(Outliers, AWildPointIsFlaggedAndNothingElse) {
  const FitResult clean = FitModel(RequestFrom(EighteenPoints(), Start()));
  EXPECT_TRUE(clean.outliers.empty());
  const FitResult wild = FitModel(RequestFrom(WithWildPoint(EighteenPoints()), Start()));
  EXPECT_EQ(wild.outliers, std::vector<int>{kWildPoint});
  EXPECT_TRUE(wild.weights.empty());  // only a robust fit has weights
  // With the data's own error the scale is that error.
  const FitResult weighted = FitModel(RequestFrom(WithErrorPercent(WithWildPoint(EighteenPoints()), 2), Start()));
  EXPECT_EQ(weighted.outliers, std::vector<int>{kWildPoint});
}

TEST(Outliers, NoneWhereTheModelFitsToTheLastDigit) {
  const TLayerModel truth = Model({120, 25, 400}, {3, 15});
  const FitResult fit = FitModel(RequestFrom(test::NoiseFreeSounding(truth), Start()));
  ASSERT_LT(fit.rmsPercent, 0.01);
  EXPECT_TRUE(fit.outliers.empty());
}

TEST(RobustFit, ReachesTheFitWithoutTheWildPoint) {
  const TSoundingData wild = WithWildPoint(EighteenPoints());
  const FitResult without = FitModel(RequestFrom(LeftOut(wild, kWildPoint), Start()));
  FitRequest request = RequestFrom(wild, Start());
  const FitResult plain = FitModel(request);
  request.robust = true;
  const FitResult robust = FitModel(request);

  // Both measured over the other 17 points.
  const TSoundingData others = LeftOut(wild, kWildPoint);
  const double plainRms = RmsPercent(plain.calculated, others);
  const double robustRms = RmsPercent(robust.calculated, others);
  EXPECT_GT(plainRms, 1.5 * without.rmsPercent);  // the wild point pulls a plain fit away
  EXPECT_NEAR(robustRms, without.rmsPercent, 0.01 * without.rmsPercent);

  ASSERT_EQ(robust.weights.size(), 18u);
  EXPECT_EQ(robust.weights[kWildPoint - 1], 0.0);
  for (int point = 1; point <= 18; ++point)
    if (point != kWildPoint) EXPECT_GT(robust.weights[static_cast<std::size_t>(point - 1)], 0.2) << point;
  EXPECT_EQ(robust.outliers, std::vector<int>{kWildPoint});
  EXPECT_GT(robust.evaluations, plain.evaluations);
}

TEST(RobustFit, LeavesCleanDataWhereThePlainFitIs) {
  FitRequest request = RequestFrom(EighteenPoints(), Start());
  const FitResult plain = FitModel(request);
  request.robust = true;
  const FitResult robust = FitModel(request);
  EXPECT_NEAR(robust.rmsPercent, plain.rmsPercent, 0.05 * plain.rmsPercent);
}

// A robust automatic fit is the search's result refined: it keeps the
// search's start counts, counts the iterations of the search and of every
// round, and reports chi^2 over the points as it weighted them, judged by the
// same rule (above kUnexplainedChiSquared it does not explain the data).
TEST(RobustFit, AnAutomaticOneKeepsTheSearchsAccountAndIsJudgedOnWhatItReports) {
  // Two wild points in data of 2 % error.
  const TSoundingData data = WithErrorPercent(Scaled(EighteenPoints(), 10, [](int point) { return point == 5 || point == 12; }), 2);
  struct Case {
    int layers;
    bool explains;
  };
  for (const Case c : {Case{3, true}, Case{2, false}}) {
    SCOPED_TRACE(c.layers);
    FitRequest request = RequestFrom(data, TLayerModel(c.layers));
    const FitResult plain = AutoFit(request);
    request.robust = true;
    const FitResult robust = AutoFit(request);
    EXPECT_GT(plain.startsTried, 1);
    EXPECT_EQ(robust.startsTried, plain.startsTried);
    EXPECT_EQ(robust.startsReachingBest, plain.startsReachingBest);
    EXPECT_GT(robust.iterations, plain.iterations);
    ASSERT_TRUE(robust.chiSquared);
    EXPECT_EQ(robust.unexplained, *robust.chiSquared > kUnexplainedChiSquared) << *robust.chiSquared;
    EXPECT_EQ(robust.unexplained, !c.explains) << *robust.chiSquared;
  }
}

// Three segments, the middle one read 12 % high.
TSoundingData ShiftedSounding(double shift) {
  const TSoundingData data = test::SegmentedSounding(Model({50, 500, 20}, {2, 8}));
  return Scaled(data, shift, [&data](int point) { return data.MN2(point) == 1.6; });
}

TEST(ShiftedSegments, TheFactorOfAShiftedSegmentIsFound) {
  FitRequest request = RequestFrom(ShiftedSounding(1.12), Model({100, 200, 50}, {3, 5}));
  const FitResult plain = FitModel(request);
  EXPECT_GT(plain.rmsPercent, 1.0);  // the step cannot be fitted by any earth
  EXPECT_TRUE(plain.segmentFactors.empty());

  request.shiftSegments = true;
  const FitResult shifted = FitModel(request);
  ASSERT_EQ(shifted.segmentFactors.size(), 3u);
  EXPECT_EQ(shifted.segmentFactors[0].mn2, 0.2);
  EXPECT_EQ(shifted.segmentFactors[0].factor, 1.0);
  EXPECT_NEAR(shifted.segmentFactors[1].factor, 1.12, 0.01 * 1.12);
  EXPECT_NEAR(shifted.segmentFactors[2].factor, 1.0, 0.01);
  EXPECT_LT(shifted.rmsPercent, 0.05);
  for (const SegmentFactor& segment : shifted.segmentFactors) {
    ASSERT_TRUE(segment.uncertainty.has_value());
    EXPECT_GE(*segment.uncertainty, 1.0);
    EXPECT_LT(*segment.uncertainty, 1.01);
  }
  EXPECT_EQ(shifted.freeParameters, 7);
  // The curve is the earth's: the shifted points sit a factor away from it.
  EXPECT_EQ(SegmentFactorOf(shifted, 1.6), shifted.segmentFactors[1].factor);
}

TEST(ShiftedSegments, NothingToShiftInASingleSegment) {
  FitRequest request = RequestFrom(EighteenPoints(), Start());
  const FitResult plain = FitModel(request);
  request.shiftSegments = true;
  const FitResult shifted = FitModel(request);
  EXPECT_EQ(shifted.model, plain.model);
  EXPECT_TRUE(shifted.segmentFactors.empty());
}

}  // namespace
}  // namespace kestrava
