#include "inversion/fit_request.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "inversion/fit.h"
#include "sounding_fixtures.h"

namespace kestrava {
namespace {

using test::Model;
using test::NoiseFreeSounding;
using test::RequestFrom;

TEST(ParameterName, ReadsBackWhatItWritesAndNothingElse) {
  for (const ParameterId id : ModelParameters(7)) EXPECT_EQ(ParseParameterName(ParameterName(id)), id);
  EXPECT_EQ(ParameterName({ParameterKind::Resistivity, 2}), "rho2");
  EXPECT_EQ(ParameterName({ParameterKind::Thickness, 1}), "h1");
  EXPECT_EQ(ParseParameterName("RHO3"), (ParameterId{ParameterKind::Resistivity, 3}));
  for (const char* text : {"", "rho", "h", "rho0", "h01", "rho-1", "h 1", "rho2x", "x1", "rh1", "h+1"})
    EXPECT_FALSE(ParseParameterName(text)) << text;
}

TEST(ModelParameters, ListsResistivitiesThenThicknesses) {
  const std::vector<ParameterId> expected = {{ParameterKind::Resistivity, 1},
                                             {ParameterKind::Resistivity, 2},
                                             {ParameterKind::Resistivity, 3},
                                             {ParameterKind::Thickness, 1},
                                             {ParameterKind::Thickness, 2}};
  EXPECT_EQ(ModelParameters(3), expected);
  EXPECT_EQ(ModelParameters(1).size(), 1u);
}

TEST(DefaultBounds, ReachTwoDecadesBeyondTheMeasuredValuesAndTheDepthsTheSpacingsSee) {
  const TSoundingData data = test::Sounding({2, 5, 300}, {40, 8, 120});
  const Bounds rho = DefaultBounds(data, ParameterKind::Resistivity);
  const Bounds h = DefaultBounds(data, ParameterKind::Thickness);
  EXPECT_DOUBLE_EQ(rho.min, 0.08);
  EXPECT_DOUBLE_EQ(rho.max, 12000);
  EXPECT_DOUBLE_EQ(h.min, 0.2);
  EXPECT_DOUBLE_EQ(h.max, 300);
}

TEST(DefaultBounds, StayFiniteAndOrderedForExtremeData) {
  const TSoundingData data = test::Sounding({1e-320, 1e308}, {1e-320, 1e308});
  for (const ParameterKind kind : {ParameterKind::Resistivity, ParameterKind::Thickness}) {
    const Bounds bounds = DefaultBounds(data, kind);
    EXPECT_GT(bounds.min, 0);
    EXPECT_TRUE(std::isfinite(bounds.max));
    EXPECT_LE(bounds.min, bounds.max);
  }
}

FitRequest SoundRequest() {
  const TLayerModel model = Model({50, 10, 80}, {9, 45});
  return RequestFrom(NoiseFreeSounding(model), model);
}

TEST(FitModel, RefusesEachUnsoundRequestWithItsMessage) {
  const ParameterId rho1{ParameterKind::Resistivity, 1};
  const ParameterId h2{ParameterKind::Thickness, 2};
  const struct {
    const char* name;
    std::function<void(FitRequest&)> spoil;
    FitRefusal refusal;
    const char* message;
  } cases[] = {
      {"eight layers", [](FitRequest& r) { r.start = TLayerModel(8); }, FitRefusal::LayerCount,
       "The fit needs 1 to 7 layers"},
      {"no points", [](FitRequest& r) { r.data = {}; }, FitRefusal::NoData, "No data to fit"},
      {"AB/2 of 0", [](FitRequest& r) { r.data = test::WithPoint(r.data, 4, 0, r.data.Measured(4)); },
       FitRefusal::BadPoint, "Every point needs AB/2 and apparent resistivity above 0"},
      {"negative measured value", [](FitRequest& r) { r.data = test::WithPoint(r.data, 1, r.data.AB2(1), -1); },
       FitRefusal::BadPoint, "Every point needs AB/2 and apparent resistivity above 0"},
      {"NaN measured value", [](FitRequest& r) { r.data = test::WithPoint(r.data, 6, r.data.AB2(6), NAN); },
       FitRefusal::BadPoint, "Every point needs AB/2 and apparent resistivity above 0"},
      {"zero start thickness", [](FitRequest& r) { r.start.SetThickness(2, 0); }, FitRefusal::BadStartValue,
       "Every start resistivity and thickness must be above 0"},
      {"infinite start resistivity", [](FitRequest& r) { r.start.SetResistivity(3, INFINITY); },
       FitRefusal::BadStartValue, "Every start resistivity and thickness must be above 0"},
      {"bound of 0", [&](FitRequest& r) { r.SetSetup(rho1, {false, 0.0, std::nullopt}); }, FitRefusal::BadBounds,
       "Every bound must be above 0 and no minimum above its maximum"},
      {"minimum above maximum", [&](FitRequest& r) { r.SetSetup(h2, {false, 50.0, 40.0}); }, FitRefusal::BadBounds,
       "Every bound must be above 0 and no minimum above its maximum"},
      {"bounds beside the start", [&](FitRequest& r) { r.SetSetup(rho1, {false, 60.0, 70.0}); },
       FitRefusal::BoundsExcludeStart, "A start value lies outside its bounds"},
      {"fewer points than parameters", [](FitRequest& r) { r.data = test::FirstPoints(r.data, 4); },
       FitRefusal::TooFewPoints, "Fewer data points than free parameters"},
  };
  for (const auto& c : cases) {
    FitRequest request = SoundRequest();
    c.spoil(request);
    try {
      FitModel(request);
      ADD_FAILURE() << c.name << ": not refused";
    } catch (const FitRefused& refused) {
      EXPECT_EQ(refused.Refusal(), c.refusal) << c.name;
      EXPECT_STREQ(refused.what(), c.message) << c.name;
    }
  }
}

TEST(FitModel, RefusesInTheOrderOfTheRefusals) {
  FitRequest request = SoundRequest();
  request.data = test::FirstPoints(request.data, 2);
  request.data = test::WithPoint(request.data, 2, request.data.AB2(2), 0);
  request.start.SetResistivity(1, -5);
  try {
    FitModel(request);
    ADD_FAILURE() << "not refused";
  } catch (const FitRefused& refused) {
    EXPECT_EQ(refused.Refusal(), FitRefusal::BadPoint);
  }
}

TEST(FitModel, IgnoresTheBoundsOfAFixedParameterAndOutOfRangeSetups) {
  FitRequest request = SoundRequest();
  request.SetSetup({ParameterKind::Resistivity, 2}, {true, -1.0, -2.0});
  request.SetSetup({ParameterKind::Thickness, 5}, {false, -1.0, std::nullopt});  // no such layer
  const double held = request.start.Resistivity(2);
  const FitResult fit = FitModel(request);
  // Bounds that exclude it (and each other) do not move a fixed value.
  EXPECT_EQ(fit.model.Resistivity(2), held);
  EXPECT_TRUE(fit.layers[1].resistivityFixed);
  EXPECT_EQ(fit.model.LayerCount(), request.start.LayerCount());
}

TEST(FitModel, ClampsAStartBeyondTheDefaultBoundsInsteadOfRefusing) {
  FitRequest request = SoundRequest();
  request.start.SetResistivity(1, 1e9);
  const FitResult fit = FitModel(request);
  EXPECT_LE(fit.model.Resistivity(1), DefaultBounds(request.data, ParameterKind::Resistivity).max);
}

}  // namespace
}  // namespace kestrava
