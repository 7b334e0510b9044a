#include <gtest/gtest.h>

#include <cmath>

#include "data/example_data.h"
#include "inversion/fit.h"
#include "job_test_support.h"
#include "sounding_fixtures.h"

namespace kestrava {
namespace {

using test::Model;
using test::NoiseFreeSounding;
using test::NoisySounding;
using test::RequestFrom;

FitRequest AutomaticRequest(const TSoundingData& data, int layers) {
  return RequestFrom(data, TLayerModel(layers));  // free start values 0: not read
}

TEST(AutoFit, RecoversModelsFromNoiseFreeDataWithoutAStart) {
  for (const TLayerModel& truth : {Model({50, 10, 80}, {9, 45}), Model({20, 200, 10}, {4, 30}),
                                   Model({200, 40, 800, 20}, {3, 15, 60})}) {
    const FitResult fit = AutoFit(AutomaticRequest(NoiseFreeSounding(truth), truth.LayerCount()));
    EXPECT_LT(fit.rmsPercent, 0.01);
    for (int i = 1; i <= truth.LayerCount(); ++i)
      EXPECT_NEAR(fit.model.Resistivity(i) / truth.Resistivity(i), 1, 1e-3) << "rho" << i;
  }
}

TEST(AutoFit, FitsTheBuiltInExampleWithThreeLayers) {
  // The example was made from a three-layer earth and written to two decimals.
  EXPECT_LT(AutoFit(AutomaticRequest(ExampleSoundingData(), 3)).rmsPercent, 0.5);
}

TEST(AutoFit, KeepsFixedStartValuesAndReadsNoFreeOnes) {
  FitRequest request = AutomaticRequest(NoisySounding(Model({50, 10, 80}, {9, 45}), 0.02, 4), 3);
  request.start.SetThickness(1, 9.5);
  request.SetSetup({ParameterKind::Thickness, 1}, {true, std::nullopt, std::nullopt});
  const FitResult fit = AutoFit(request);
  EXPECT_EQ(fit.model.Thickness(1), 9.5);
  EXPECT_LT(fit.rmsPercent, 3);
}

TEST(AutoFit, GivesTheSameResultForTheSameRequest) {
  const FitRequest request = AutomaticRequest(NoisySounding(Model({200, 40, 800, 20}, {3, 15, 60}), 0.03, 8), 4);
  const FitResult a = AutoFit(request);
  const FitResult b = AutoFit(request);
  EXPECT_EQ(a.model, b.model);
  EXPECT_EQ(a.calculated, b.calculated);
  EXPECT_EQ(a.rmsPercent, b.rmsPercent);
  EXPECT_EQ(a.iterations, b.iterations);
}

TEST(AutoFit, ReportsEachStartAsAStepAndStopsWhenAsked) {
  const FitRequest request = AutomaticRequest(NoiseFreeSounding(Model({50, 10, 80}, {9, 45})), 3);
  test::ProgressLog log;
  AutoFit(request, log.Control());
  ASSERT_GT(log.done.size(), 1u);
  for (std::size_t i = 0; i < log.done.size(); ++i) {
    EXPECT_EQ(log.done[i], static_cast<int>(i) + 1);
    EXPECT_EQ(log.total[i], static_cast<int>(log.done.size()));
  }

  test::StopAfterFirstStep stopper;
  EXPECT_THROW(AutoFit(request, stopper.Control()), FitCancelled);
  EXPECT_EQ(stopper.steps, 1);
}

TEST(AutoFit, RefusesLikeFitModel) {
  FitRequest request = AutomaticRequest({}, 3);
  EXPECT_THROW(AutoFit(request), FitRefused);
}

}  // namespace
}  // namespace kestrava
