// The project file: what is written reads back as the same project, bit for
// bit, and what cannot be read is refused with the place of the value.
#include "files/project_file.h"

#include "data/value_bounds.h"
#include "inversion/data_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <variant>

namespace kestrava {
namespace {

using Json = nlohmann::json;

// Values whose shortest decimal text is long, and the ends of the doubles
// (of the range a sounding's data may have, value_bounds.h).
ProjectSounding AwkwardProject() {
  ProjectSounding project;
  project.sourceFile = "VES 4 «Hügel».csv";
  TSoundingData data({0, 0.1 + 0.2, 1.0 / 3, std::nextafter(kSmallestValue, 1.0), kLargestValue},
                     {0, 2.0 / 3, kSmallestValue, 49.24, kLargestValue});
  data.SetMN2({0, 0.1, 0.1, 0, std::nextafter(kLargestValue, 0.0)});
  data.SetErrorPercent({0, 3, 100, 0.5, kSmallestErrorPercent});
  data.SetCalculated(2, std::nextafter(1.0, 2.0));
  StationDetails station;
  station.name = "VES «4»";
  station.x = "512034.5";
  station.notes = "dry\nwindy";
  station.other = {{"Farm", "Kleinfontein"}, {"Farm", "north"}};
  data.SetStation(station);
  project.data = data;
  project.layerTable = {4, {"50", "ρ \"10\"", "", "80"}, {"9", "45", "x", "99999"}};
  project.layerModel = TLayerModel(2);
  project.layerModel.SetResistivity(1, 0.1);
  project.layerModel.SetResistivity(2, 1.0 / 7);
  project.layerModel.SetThickness(1, 1e-3);
  project.layerModel.SetThickness(2, 99999);
  project.inputs.rows = {{"50", true, "9", false}, {"10", false, "", true}};
  project.inputs.tolerancePercent = 7.5;
  project.inputs.dataErrorPercent = 0.1 + 0.2;

  SavedFit fit;
  // Fitted with the page's error in place of the data's own.
  fit.request.data = WithErrorPercent(data, 0.1 + 0.2);
  fit.request.start = project.layerModel;
  fit.request.SetSetup({ParameterKind::Resistivity, 2}, {true, std::nullopt, std::nullopt});
  fit.request.SetSetup({ParameterKind::Thickness, 1}, {false, 0.3, std::nextafter(2.0, 3.0)});
  fit.result.model = project.layerModel;
  FittedLayer top;
  top.resistivity = 0.1;
  top.resistivityFactor = 1.0000000000000002;
  top.resistivityAtBound = true;
  top.thickness = 1e-3;
  top.thicknessFactor = std::nullopt;
  top.thicknessFixed = true;
  top.depthFactor = 1;
  top.conductance = 1e-2;
  top.transverseResistance = 1e-4;
  top.transverseResistanceFactor = 1.5;
  FittedLayer bottom;
  bottom.resistivity = 1.0 / 7;
  bottom.resistivityFixed = true;
  bottom.depth = 1e-3;
  bottom.depthFactor = std::nullopt;
  fit.result.layers = {top, bottom};
  fit.result.calculated = {1.0 / 3, 2.0 / 3, 1e-300, 4};
  fit.result.rmsPercent = 0.1 + 0.7;
  fit.result.forward = ForwardEngine::Filter70;
  fit.result.logMisfit = 5e-324;
  fit.result.iterations = 17;
  fit.result.stopReason = StopReason::IterationLimit;
  fit.result.freeParameters = 2;
  fit.result.chiSquared = 1.0 / 3;
  fit.result.startsReachingBest = 3;
  fit.result.startsTried = 33;
  fit.result.evaluations = 2047;
  fit.ranges = {{{ParameterKind::Resistivity, 1}, 0.1, 0.09, 0.11, true, false},
                {{ParameterKind::Thickness, 1}, 1e-3, 9e-4, 2e-3, false, true}};
  fit.products = {{1, LayerProduct::Conductance, 1e-2, 0.1 + 0.2, 1e300, true, false},
                  {1, LayerProduct::TransverseResistance, 1e-4, 5e-324, 2.0 / 3, false, true}};
  fit.rangeTolerance = 1.05;
  project.fit = fit;
  return project;
}

void ExpectSameLayer(const FittedLayer& a, const FittedLayer& b) {
  EXPECT_EQ(a.resistivity, b.resistivity);
  EXPECT_EQ(a.resistivityFactor, b.resistivityFactor);
  EXPECT_EQ(a.resistivityFixed, b.resistivityFixed);
  EXPECT_EQ(a.resistivityAtBound, b.resistivityAtBound);
  EXPECT_EQ(a.thickness, b.thickness);
  EXPECT_EQ(a.thicknessFactor, b.thicknessFactor);
  EXPECT_EQ(a.thicknessFixed, b.thicknessFixed);
  EXPECT_EQ(a.thicknessAtBound, b.thicknessAtBound);
  EXPECT_EQ(a.depth, b.depth);
  EXPECT_EQ(a.depthFactor, b.depthFactor);
  EXPECT_EQ(a.conductance, b.conductance);
  EXPECT_EQ(a.conductanceFactor, b.conductanceFactor);
  EXPECT_EQ(a.transverseResistance, b.transverseResistance);
  EXPECT_EQ(a.transverseResistanceFactor, b.transverseResistanceFactor);
}

TEST(ProjectFile, ReadsBackWhatItWroteBitForBit) {
  const ProjectSounding written = AwkwardProject();
  const std::string text = ProjectFileText(written);
  auto parsed = ParseProjectFile(text);
  ASSERT_TRUE(std::holds_alternative<Project>(parsed)) << std::get<std::string>(parsed);
  const ProjectSounding& read = std::get<Project>(parsed).Selected();
  EXPECT_EQ(read.sourceFile, written.sourceFile);
  EXPECT_EQ(read.data, written.data);  // every column, MN/2, errors and array included
  EXPECT_EQ(read.layerTable, written.layerTable);
  EXPECT_EQ(read.layerModel, written.layerModel);
  EXPECT_EQ(read.inputs.rows, written.inputs.rows);
  EXPECT_EQ(read.inputs.tolerancePercent, 7.5);
  EXPECT_EQ(read.inputs.dataErrorPercent, 0.1 + 0.2);
  ASSERT_TRUE(read.fit.has_value());
  const SavedFit& fit = *read.fit;
  EXPECT_EQ(fit.request.data, written.fit->request.data);  // the errors it was fitted with
  EXPECT_NE(fit.request.data, read.data);
  EXPECT_EQ(fit.request.start, written.fit->request.start);
  for (const ParameterId id : ModelParameters(2)) {
    SCOPED_TRACE(ParameterName(id));
    EXPECT_EQ(fit.request.Setup(id).fixed, written.fit->request.Setup(id).fixed);
    EXPECT_EQ(fit.request.Setup(id).min, written.fit->request.Setup(id).min);
    EXPECT_EQ(fit.request.Setup(id).max, written.fit->request.Setup(id).max);
  }
  EXPECT_EQ(fit.result.model, written.fit->result.model);
  ASSERT_EQ(fit.result.layers.size(), 2u);
  ExpectSameLayer(fit.result.layers[0], written.fit->result.layers[0]);
  ExpectSameLayer(fit.result.layers[1], written.fit->result.layers[1]);
  EXPECT_EQ(fit.result.calculated, written.fit->result.calculated);
  EXPECT_EQ(fit.result.rmsPercent, written.fit->result.rmsPercent);
  EXPECT_EQ(fit.result.forward, ForwardEngine::Filter70);
  EXPECT_EQ(Json::parse(text)["interpretation"]["fit"]["result"]["forward"], "filter70");
  EXPECT_EQ(fit.result.logMisfit, 5e-324);
  EXPECT_EQ(fit.result.iterations, 17);
  EXPECT_EQ(fit.result.stopReason, StopReason::IterationLimit);
  EXPECT_EQ(fit.result.freeParameters, 2);
  EXPECT_EQ(fit.result.chiSquared, 1.0 / 3);
  EXPECT_EQ(fit.result.startsReachingBest, 3);
  EXPECT_EQ(fit.result.startsTried, 33);
  EXPECT_EQ(fit.result.evaluations, 2047);
  ASSERT_EQ(fit.ranges.size(), 2u);
  EXPECT_EQ(fit.ranges[1].parameter, (ParameterId{ParameterKind::Thickness, 1}));
  EXPECT_EQ(fit.ranges[1].high, 2e-3);
  EXPECT_TRUE(fit.ranges[0].lowOpen);
  EXPECT_TRUE(fit.ranges[1].highOpen);
  ASSERT_EQ(fit.products.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const LayerProductRange& a = fit.products[i];
    const LayerProductRange& b = written.fit->products[i];
    EXPECT_EQ(a.layer, b.layer);
    EXPECT_EQ(a.product, b.product);
    EXPECT_EQ(a.best, b.best);
    EXPECT_EQ(a.low, b.low);
    EXPECT_EQ(a.high, b.high);
    EXPECT_EQ(a.lowOpen, b.lowOpen);
    EXPECT_EQ(a.highOpen, b.highOpen);
  }
  EXPECT_EQ(fit.rangeTolerance, 1.05);
  EXPECT_EQ(ProjectFileText(read), text);
}

// A chargeability sounding: its column, and the fitted layers' values with
// their factors and ranges, come back bit for bit; a file without them
// reads as before (every other test), and a layer's value beyond the
// bounds is refused by its place.
TEST(ProjectFile, CarriesTheChargeabilityColumnAndTheFittedChargeabilities) {
  ProjectSounding written = AwkwardProject();
  written.data.SetChargeability({0, 0.1 + 0.2, -2.5, 1000, 1.0 / 3});
  ChargeabilityFit ip;
  ip.layers = {{0.1 + 0.2, 1.0000000000000002, false, 1.0 / 3 - 0.1, 0.5, false, true},
               {999.999, std::nullopt, true, 0, 999.999, true, true}};
  ip.calculated = {1.0 / 3, 2.0 / 3, 5e-324, 40};
  ip.rmsMillivoltsPerVolt = 1.0 / 7;
  ip.chiSquared = 0.1 + 0.7;
  ip.errorMillivoltsPerVolt = 1.5;
  ip.rangeTolerance = 1.05;
  ip.iterations = 9;
  ip.stopReason = StopReason::MisfitChange;
  written.fit->result.chargeability = ip;
  const std::string text = ProjectFileText(written);
  auto parsed = ParseProjectFile(text);
  ASSERT_TRUE(std::holds_alternative<Project>(parsed)) << std::get<std::string>(parsed);
  const ProjectSounding& read = std::get<Project>(parsed).Selected();
  EXPECT_EQ(read.data, written.data);
  ASSERT_TRUE(read.fit && read.fit->result.chargeability);
  const ChargeabilityFit& back = *read.fit->result.chargeability;
  ASSERT_EQ(back.layers.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const FittedChargeability& a = back.layers[i];
    const FittedChargeability& b = ip.layers[i];
    EXPECT_EQ(a.value, b.value);
    EXPECT_EQ(a.factor, b.factor);
    EXPECT_EQ(a.atBound, b.atBound);
    EXPECT_EQ(a.low, b.low);
    EXPECT_EQ(a.high, b.high);
    EXPECT_EQ(a.lowOpen, b.lowOpen);
    EXPECT_EQ(a.highOpen, b.highOpen);
  }
  EXPECT_EQ(back.calculated, ip.calculated);
  EXPECT_EQ(back.rmsMillivoltsPerVolt, 1.0 / 7);
  EXPECT_EQ(back.chiSquared, 0.1 + 0.7);
  EXPECT_EQ(back.errorMillivoltsPerVolt, 1.5);
  EXPECT_EQ(back.rangeTolerance, 1.05);
  EXPECT_EQ(back.iterations, 9);
  EXPECT_EQ(back.stopReason, StopReason::MisfitChange);
  EXPECT_EQ(ProjectFileText(read), text);
  EXPECT_FALSE(Json::parse(ProjectFileText(AwkwardProject()))["interpretation"]["fit"]["result"].contains(
      "chargeability_fit"));

  Json broken = Json::parse(text);
  broken["interpretation"]["fit"]["result"]["layers"][1]["chargeability"] = 1500;
  const auto refused = ParseProjectFile(broken.dump());
  ASSERT_TRUE(std::holds_alternative<std::string>(refused));
  EXPECT_NE(std::get<std::string>(refused).find("layers[1].chargeability"), std::string::npos)
      << std::get<std::string>(refused);
}

// The fitted data are kept as the percent that was applied to the project's
// data where that is all that differs, and whole otherwise.
TEST(ProjectFile, TheFittedDataComeBackAsTheyWereFitted) {
  const ProjectSounding base = AwkwardProject();
  TSoundingData edited = base.data;
  edited.SetCalculated(1, 7);  // a Calculate after the fit
  TSoundingData noErrors({0, 1, 2, 3, 4}, {0, 5, 6, 7, 8});
  const struct {
    const char* name;
    TSoundingData fitted;
    double percentKept;
    bool whole;
  } cases[] = {
      {"the project's data", base.data, 0, false},
      {"the project's with one error", WithErrorPercent(base.data, 100), 100, false},
      {"other data", edited, 0, true},
      {"other data with one error", WithErrorPercent(noErrors, 2), 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectSounding project = base;
    project.fit->request.data = c.fitted;
    const std::string text = ProjectFileText(project);
    const Json json = Json::parse(text);
    EXPECT_EQ(json["interpretation"]["fit"]["data_error_percent"], c.percentKept);
    EXPECT_EQ(json["interpretation"]["fit"].contains("data"), c.whole);
    auto parsed = ParseProjectFile(text);
    ASSERT_TRUE(std::holds_alternative<Project>(parsed)) << std::get<std::string>(parsed);
    EXPECT_EQ(std::get<Project>(parsed).Selected().fit->request.data, c.fitted);
    EXPECT_EQ(std::get<Project>(parsed).Selected().data, base.data);
  }
}

TEST(ProjectFile, CarriesTheInterfaceDepthRangesAndTheFitOptionsOfThePage) {
  ProjectSounding project = AwkwardProject();
  project.inputs.robust = true;
  project.inputs.shiftSegments = true;
  project.inputs.forward = ForwardEngine::Filter70;
  const int interfaces = project.fit->request.start.LayerCount() - 1;
  ASSERT_GE(interfaces, 1);
  project.fit->depths = {{1, 2.5, 2.25, 3.125}};
  if (project.fit->rangeTolerance < 1) project.fit->rangeTolerance = 1.05;
  const std::string text = ProjectFileText(project);
  auto parsed = ParseProjectFile(text);
  ASSERT_TRUE(std::holds_alternative<Project>(parsed)) << std::get<std::string>(parsed);
  const ProjectSounding& read = std::get<Project>(parsed).Selected();
  ASSERT_EQ(read.fit->depths.size(), 1u);
  EXPECT_EQ(read.fit->depths[0].interface, 1);
  EXPECT_EQ(read.fit->depths[0].low, 2.25);
  EXPECT_EQ(read.fit->depths[0].high, 3.125);
  EXPECT_TRUE(read.inputs.robust);
  EXPECT_TRUE(read.inputs.shiftSegments);
  EXPECT_EQ(read.inputs.forward, ForwardEngine::Filter70);
  EXPECT_EQ(ProjectFileText(read), text);

  // An interface at or below the half-space, or a best outside its range, is refused by name.
  for (const auto& [from, to] : {std::pair{"\"interface\": 1", "\"interface\": 9"},
                                 std::pair{"\"low\": 2.25", "\"low\": 2.75"}}) {
    std::string bad = text;
    const std::size_t at = bad.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    bad.replace(at, std::string(from).size(), to);
    auto refused = ParseProjectFile(bad);
    ASSERT_TRUE(std::holds_alternative<std::string>(refused)) << to;
    EXPECT_NE(std::get<std::string>(refused).find("depth_ranges[0]"), std::string::npos) << std::get<std::string>(refused);
  }
}

TEST(ProjectFile, CarriesPointsLeftOutAndWhatTheFitSaidOfTheData) {
  ProjectSounding project = AwkwardProject();
  project.data.SetUsed(3, false);
  project.fit->request.data.SetUsed(3, false);
  project.fit->request.robust = true;
  project.fit->request.shiftSegments = true;
  project.fit->result.outliers = {2, 4};
  project.fit->result.weights = {1, 0.25, 0, 1.0 / 3};
  project.fit->result.segmentFactors = {{0.1, 1, 1.0}, {1e299, 1.12, std::nullopt}};
  auto parsed = ParseProjectFile(ProjectFileText(project));
  ASSERT_TRUE(std::holds_alternative<Project>(parsed)) << std::get<std::string>(parsed);
  const ProjectSounding& read = std::get<Project>(parsed).Selected();
  EXPECT_EQ(read.data, project.data);
  EXPECT_FALSE(read.data.Used(3));
  EXPECT_EQ(read.fit->request.data, project.fit->request.data);
  EXPECT_TRUE(read.fit->request.robust);
  EXPECT_TRUE(read.fit->request.shiftSegments);
  EXPECT_EQ(read.fit->result.outliers, project.fit->result.outliers);
  EXPECT_EQ(read.fit->result.weights, project.fit->result.weights);
  ASSERT_EQ(read.fit->result.segmentFactors.size(), 2u);
  EXPECT_EQ(read.fit->result.segmentFactors[1].factor, 1.12);
  EXPECT_EQ(read.fit->result.segmentFactors[1].uncertainty, std::nullopt);

  // A file without the keys is a project whose points are all used.
  const std::string plain = ProjectFileText(AwkwardProject());
  EXPECT_EQ(plain.find("\"used\""), std::string::npos);
  EXPECT_EQ(plain.find("\"outliers\""), std::string::npos);
  EXPECT_EQ(std::get<Project>(ParseProjectFile(plain)).Selected().data.UsedCount(), 4);
}

// A project of the first version of the format, as it was written then.
constexpr const char* kVersion1Project = R"({
  "format": "kestrava-project", "version": 1, "program": "Kestrava 0.1.0", "source_file": "ves.csv",
  "data": {"array": "schlumberger", "ab2": [2.0, 5.0, 20.0], "measured": [48.9, 44.2, 20.5],
           "error_percent": [3.0, 3.0, 3.0]},
  "layer_table": {"layers": 3, "resistivity": ["50", "10", "80"], "thickness": ["9", "45", "99999"]},
  "layer_model": {"resistivities": [50.0, 10.0], "thicknesses": [9.0, 99999.0]},
  "interpretation": {
    "parameters": [], "equivalence_tolerance_percent": 5.0,
    "fit": {
      "start": {"resistivities": [50.0, 10.0], "thicknesses": [9.0, 99999.0]},
      "setups": [],
      "result": {"model": {"resistivities": [49.5, 12.25], "thicknesses": [8.5, 99999.0]},
                 "layers": [{"resistivity": 49.5, "resistivity_factor": 1.1, "resistivity_fixed": false,
                             "resistivity_at_bound": false, "thickness": 8.5, "thickness_factor": 1.2,
                             "thickness_fixed": false, "thickness_at_bound": false, "depth": 0.0,
                             "depth_factor": 1.0, "conductance": 0.1717, "conductance_factor": null,
                             "transverse_resistance": 420.75, "transverse_resistance_factor": 1.3},
                            {"resistivity": 12.25, "resistivity_factor": null, "resistivity_fixed": false,
                             "resistivity_at_bound": false, "thickness": null, "thickness_factor": null,
                             "thickness_fixed": false, "thickness_at_bound": false, "depth": 8.5,
                             "depth_factor": 1.2, "conductance": null, "conductance_factor": null,
                             "transverse_resistance": null, "transverse_resistance_factor": null}],
                 "calculated": [48.0, 44.0, 21.0], "rms_percent": 1.5, "log_misfit": 0.003,
                 "iterations": 7, "stop_reason": "parameter_change", "free_parameters": 3},
      "ranges": [{"parameter": "rho1", "best": 49.5, "low": 47.0, "high": 52.0,
                  "low_open": false, "high_open": true}],
      "range_tolerance": 1.05
    }
  }
})";

TEST(ProjectFile, AFileOfTheFirstVersionOpensWithTheNewValuesAtTheirDefaults) {
  auto parsed = ParseProjectFile(kVersion1Project);
  ASSERT_TRUE(std::holds_alternative<Project>(parsed)) << std::get<std::string>(parsed);
  const ProjectSounding& read = std::get<Project>(parsed).Selected();
  EXPECT_EQ(read.data.ErrorPercent(3), 3);
  EXPECT_EQ(read.inputs.dataErrorPercent, 0);
  EXPECT_FALSE(read.inputs.robust);
  EXPECT_FALSE(read.inputs.shiftSegments);
  EXPECT_EQ(read.inputs.forward, ForwardEngine::Accurate);
  ASSERT_TRUE(read.fit.has_value());
  EXPECT_EQ(read.fit->request.data, read.data);
  EXPECT_EQ(read.fit->result.rmsPercent, 1.5);
  // Fits were made with the 70-coefficient filter then.
  EXPECT_EQ(read.fit->result.forward, ForwardEngine::Filter70);
  EXPECT_EQ(read.fit->result.chiSquared, std::nullopt);
  EXPECT_EQ(read.fit->result.startsReachingBest, 0);
  EXPECT_EQ(read.fit->result.startsTried, 0);
  EXPECT_EQ(read.fit->result.evaluations, 0);
  ASSERT_EQ(read.fit->ranges.size(), 1u);
  EXPECT_TRUE(read.fit->ranges[0].highOpen);
  EXPECT_TRUE(read.fit->products.empty());
  // Saved again, it is a file of this version that reads back the same.
  const std::string text = ProjectFileText(read);
  EXPECT_EQ(Json::parse(text)["version"], kProjectVersion);
  auto again = ParseProjectFile(text);
  ASSERT_TRUE(std::holds_alternative<Project>(again)) << std::get<std::string>(again);
  EXPECT_EQ(ProjectFileText(std::get<Project>(again)), text);
}

// A fit from one given start searched nothing: its start counts are null,
// as kestrava-cli's --json writes them; the 0 of older files reads the same.
TEST(ProjectFile, AFitFromOneStartHasNullStartCountsAndOlderFilesZeroReadTheSame) {
  ProjectSounding project = AwkwardProject();
  project.fit->result.startsTried = 0;
  project.fit->result.startsReachingBest = 0;
  Json json = Json::parse(ProjectFileText(project));
  const Json& result = json["interpretation"]["fit"]["result"];
  EXPECT_TRUE(result["starts_tried"].is_null());
  EXPECT_TRUE(result["starts_reaching_best"].is_null());
  for (const int version : {2, kProjectVersion}) {
    SCOPED_TRACE(version);
    json["version"] = version;
    json["interpretation"]["fit"]["result"]["starts_tried"] = 0;
    json["interpretation"]["fit"]["result"]["starts_reaching_best"] = 0;
    for (const Json& text : {json, Json::parse(ProjectFileText(project))}) {
      auto parsed = ParseProjectFile(text.dump());
      ASSERT_TRUE(std::holds_alternative<Project>(parsed)) << std::get<std::string>(parsed);
      EXPECT_EQ(std::get<Project>(parsed).Selected().fit->result.startsTried, 0);
      EXPECT_EQ(std::get<Project>(parsed).Selected().fit->result.startsReachingBest, 0);
    }
  }
  // A count beside a fit that tried no starts is no count of it.
  json["interpretation"]["fit"]["result"]["starts_reaching_best"] = 2;
  const auto refused = ParseProjectFile(json.dump());
  ASSERT_TRUE(std::holds_alternative<std::string>(refused));
  EXPECT_EQ(std::get<std::string>(refused),
            "interpretation.fit.result.starts_reaching_best: expected null, as the fit tried no starts");
}

TEST(ProjectFile, ADataSetOfTheTextAndNoFitReadBackToo) {
  ProjectSounding project;
  project.data = TSoundingData({0, 5, 6.3}, {0, 49.24, 48.45});
  project.layerTable = {3, {"50", "10", "80"}, {"9", "45", "99999"}};
  auto parsed = ParseProjectFile(ProjectFileText(project));
  ASSERT_TRUE(std::holds_alternative<Project>(parsed)) << std::get<std::string>(parsed);
  const ProjectSounding& read = std::get<Project>(parsed).Selected();
  EXPECT_EQ(read.data, project.data);
  EXPECT_FALSE(read.data.HasMN2());
  EXPECT_EQ(read.layerModel, DefaultLayerModel());
  EXPECT_TRUE(read.inputs.rows.empty());
  EXPECT_FALSE(read.fit.has_value());
  // A sounding file with nothing: empty data.
  project.data = TSoundingData();
  parsed = ParseProjectFile(ProjectFileText(project));
  ASSERT_TRUE(std::holds_alternative<Project>(parsed));
  EXPECT_EQ(std::get<Project>(parsed).Selected().data.Count(), 0);
}

TEST(ProjectFile, CarriesEachArraysElectrodes) {
  // Two points of each four-electrode array, as the reader makes them.
  const auto dataOf = [](ElectrodeArray array, std::vector<ElectrodeSpacing> spacing, std::vector<double> a,
                         std::vector<double> n) {
    std::vector<double> ab2;
    for (const ElectrodeSpacing& s : spacing) ab2.push_back(s.ab2);
    TSoundingData data(ab2, {0, 40, 30});
    data.SetFourElectrodeGeometry(array, std::move(spacing), std::move(a), std::move(n));
    data.SetCalculated(2, 31.5);
    return data;
  };
  const TSoundingData soundings[] = {
      dataOf(ElectrodeArray::DipoleDipole, {{}, DipoleDipoleSpacing(5, 1), DipoleDipoleSpacing(0.7, 3)}, {0, 5, 0.7},
             {0, 1, 3}),
      dataOf(ElectrodeArray::PoleDipole, {{}, PoleDipoleSpacing(5, 1), PoleDipoleSpacing(0.7, 2.5)}, {0, 5, 0.7},
             {0, 1, 2.5}),
      dataOf(ElectrodeArray::PolePole, {{}, PolePoleSpacing(5), PolePoleSpacing(0.1)}, {0, 5, 0.1}, {}),
      dataOf(ElectrodeArray::General,
             {{}, FourElectrodeSpacing(1, 2, 5, 4), FourElectrodeSpacing(13, 0.3, 0, 20)}, {}, {}),
  };
  for (const TSoundingData& data : soundings) {
    SCOPED_TRACE(ElectrodeArrayName(data.Array()));
    ProjectSounding project;
    project.data = data;
    project.layerTable = {3, {"50", "10", "80"}, {"9", "45", "99999"}};
    const std::string text = ProjectFileText(project);
    auto parsed = ParseProjectFile(text);
    ASSERT_TRUE(std::holds_alternative<Project>(parsed)) << std::get<std::string>(parsed);
    EXPECT_EQ(std::get<Project>(parsed).Selected().data, data);

    // A point whose abscissa is not what its electrodes give is refused.
    Json changed = Json::parse(text);
    changed["data"]["ab2"][1] = 99;
    auto refused = ParseProjectFile(changed.dump());
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    EXPECT_TRUE(std::get<std::string>(refused).starts_with("data.ab2[1]: expected the point's mean electrode distance"))
        << std::get<std::string>(refused);
  }
  // Electrodes that measure nothing.
  ProjectSounding project;
  project.data = soundings[3];
  project.layerTable = {3, {"50", "10", "80"}, {"9", "45", "99999"}};
  Json changed = Json::parse(ProjectFileText(project));
  changed["data"]["an"][0] = 1;  // M and N at one place
  changed["data"]["bn"][0] = 5;
  changed["data"]["ab2"][0] = 3;
  auto refused = ParseProjectFile(changed.dump());
  ASSERT_TRUE(std::holds_alternative<std::string>(refused));
  EXPECT_EQ(std::get<std::string>(refused),
            "data.ab2[0]: expected a point whose electrodes have electrodes whose geometric factor is finite (M and N "
            "not on one equipotential)");
}

struct Refusal {
  const char* name;
  void (*change)(Json&);
  const char* message;
};

// Each change to a valid project's text is refused with exactly its message.
void ExpectRefused(const Json& valid, std::span<const Refusal> refusals) {
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    Json changed = valid;
    r.change(changed);
    auto parsed = ParseProjectFile(changed.dump());
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
    EXPECT_EQ(std::get<std::string>(parsed), r.message);
  }
}

const Refusal kRefusals[] = {
    {"another format", [](Json& j) { j["format"] = "something-else"; }, "not a Kestrava project"},
    {"a newer version", [](Json& j) { j["version"] = 6; },
     "written by a newer Kestrava: format version 6, this one reads up to 5"},
    {"a text for a number", [](Json& j) { j["data"]["ab2"][1] = "5"; }, "data.ab2[1]: expected a number"},
    {"columns of different lengths", [](Json& j) { j["data"]["measured"].erase(0); },
     "data.measured: expected 4 numbers, one per point"},
    {"MN/2 beyond AB/2", [](Json& j) { j["data"]["mn2"][0] = 1; },
     "data.mn2[0]: expected 0, or a number above 0 and below the point's AB/2"},
    {"an error beyond 100 %", [](Json& j) { j["data"]["error_percent"][2] = 101; },
     "data.error_percent[2]: expected 0, or a percentage from 0.001 to 100"},
    {"an unknown array", [](Json& j) { j["data"]["array"] = "dipole"; },
     "data.array: expected \"schlumberger\", \"wenner\", \"dipole-dipole\", \"pole-dipole\", \"pole-pole\" or "
     "\"general\""},
    {"a layer count beyond the table", [](Json& j) { j["layer_table"]["layers"] = 8; },
     "layer_table.layers: expected a whole number from 3 to 7"},
    {"a missing key", [](Json& j) { j["layer_model"].erase("thicknesses"); }, "layer_model.thicknesses is missing"},
    {"a resistivity of 0", [](Json& j) { j["layer_model"]["resistivities"][0] = 0; },
     "layer_model.resistivities[0]: expected a number above 0"},
    {"a fixed flag that is no flag", [](Json& j) { j["interpretation"]["parameters"][0]["resistivity_fixed"] = 1; },
     "interpretation.parameters[0].resistivity_fixed: expected true or false"},
    {"a parameter the model lacks", [](Json& j) { j["interpretation"]["fit"]["setups"][0]["parameter"] = "rho3"; },
     "interpretation.fit.setups[0].parameter: expected a parameter of a 2-layer model"},
    {"an unknown forward model", [](Json& j) { j["interpretation"]["fit"]["result"]["forward"] = "70"; },
     "interpretation.fit.result.forward: expected \"accurate\" or \"filter70\""},
    {"a page's forward model in another case", [](Json& j) { j["interpretation"]["forward"] = "Accurate"; },
     "interpretation.forward: expected \"accurate\" or \"filter70\""},
    {"an unknown stop", [](Json& j) { j["interpretation"]["fit"]["result"]["stop_reason"] = "tired"; },
     "interpretation.fit.result.stop_reason: expected a reason the fit stops for"},
    {"a calculated curve of other points", [](Json& j) { j["interpretation"]["fit"]["result"]["calculated"].erase(0); },
     "interpretation.fit.result.calculated: expected 4 numbers, one per point"},
    {"more starts reaching the best than tried",
     [](Json& j) { j["interpretation"]["fit"]["result"]["starts_reaching_best"] = 34; },
     "interpretation.fit.result.starts_reaching_best: expected a whole number from 0 to 33"},
    {"a value of this version missing", [](Json& j) { j["interpretation"]["fit"]["result"].erase("chi_squared"); },
     "interpretation.fit.result.chi_squared is missing"},
    {"a product of the half-space", [](Json& j) { j["interpretation"]["fit"]["layer_product_ranges"][0]["layer"] = 2; },
     "interpretation.fit.layer_product_ranges[0].layer: expected a layer above the half-space"},
    {"an unknown product",
     [](Json& j) { j["interpretation"]["fit"]["layer_product_ranges"][1]["quantity"] = "depth"; },
     "interpretation.fit.layer_product_ranges[1].quantity: expected \"conductance\" or \"transverse_resistance\""},
    {"a station name that is no text", [](Json& j) { j["data"]["station"]["name"] = 4; },
     "data.station.name: expected a text"},
    {"a page error beyond 100 %", [](Json& j) { j["interpretation"]["data_error_percent"] = 100.5; },
     "interpretation.data_error_percent: expected 0, or a percentage from 0.001 to 100"},
    {"a fitted error below 0", [](Json& j) { j["interpretation"]["fit"]["data_error_percent"] = -1; },
     "interpretation.fit.data_error_percent: expected 0, or a percentage from 0.001 to 100"},
    {"fitted data of other points",
     [](Json& j) {
       j["interpretation"]["fit"]["data"] = j["data"];
       j["interpretation"]["fit"]["data"]["ab2"].erase(0);
     },
     "interpretation.fit.data.measured: expected 3 numbers, one per point"},
};

TEST(ProjectFile, RefusesWhatItCannotReadNamingThePlace) {
  const Json valid = Json::parse(ProjectFileText(AwkwardProject()));
  ExpectRefused(valid, kRefusals);
  for (const char* text : {"", "AB/2,rhoa\n1,2\n", "[1, 2]", "{\"format\": ", "\xEF\xBB\xBF{}"}) {
    SCOPED_TRACE(text);
    auto parsed = ParseProjectFile(text);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
    EXPECT_TRUE(std::get<std::string>(parsed).starts_with("not a Kestrava project")) << std::get<std::string>(parsed);
  }
}

// A line of three: the first as awkward as above, the second with a fit of
// its own and a place, the third typed in with nothing made of it yet.
Project LineProject() {
  ProjectSounding first = AwkwardProject();
  first.x = 0;
  ProjectSounding second = AwkwardProject();
  second.sourceFile = "ves5.csv";
  StationDetails station;
  station.name = "VES 5";
  second.data.SetStation(station);
  second.x = 100.0 / 3;
  second.y = -2e-3;
  second.elevation = 1234.5;
  second.fit->result.rmsPercent = 2.25;
  second.fit->result.model.SetResistivity(1, 0.3);
  second.fit->ranges.clear();
  second.fit->products.clear();
  second.fit->rangeTolerance = 0;
  second.inputs.robust = true;
  ProjectSounding third;
  third.data = TSoundingData({0, 5, 6.3}, {0, 49.24, 48.45});
  third.layerTable = {3, {"50", "10", "80"}, {"9", "45", "99999"}};
  third.x = 200;
  return Project({first, second, third}, 1);
}

TEST(ProjectFile, ALineOfSoundingsReadsBackEachWithItsOwnFitAndPlace) {
  const Project written = LineProject();
  const std::string text = ProjectFileText(written);
  const Json json = Json::parse(text);
  EXPECT_EQ(json["selected"], 1);
  ASSERT_EQ(json["soundings"].size(), 3u);
  EXPECT_FALSE(json.contains("data"));
  EXPECT_EQ(json["soundings"][1]["position"], Json::parse(R"({"x": 33.333333333333336, "y": -0.002, "z": 1234.5})"));
  EXPECT_FALSE(json["soundings"][2]["position"].contains("y"));

  auto parsed = ParseProjectFile(text);
  ASSERT_TRUE(std::holds_alternative<Project>(parsed)) << std::get<std::string>(parsed);
  const Project& read = std::get<Project>(parsed);
  EXPECT_EQ(read.selected, 1u);
  ASSERT_EQ(read.soundings.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const ProjectSounding& a = read.soundings[i];
    const ProjectSounding& b = written.soundings[i];
    EXPECT_EQ(a.data, b.data);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.elevation, b.elevation);
    EXPECT_EQ(a.inputs.robust, b.inputs.robust);
    ASSERT_EQ(a.fit.has_value(), b.fit.has_value());
    if (a.fit) {
      EXPECT_EQ(a.fit->result.model, b.fit->result.model);
      EXPECT_EQ(a.fit->result.rmsPercent, b.fit->result.rmsPercent);
      EXPECT_EQ(a.fit->ranges.size(), b.fit->ranges.size());
    }
    // Each sounding's part of the file is what it would be alone.
    EXPECT_EQ(ProjectFileText(a), ProjectFileText(b));
  }
  EXPECT_EQ(ProjectFileText(read), text);
  EXPECT_EQ(read.soundings[1].fit->result.rmsPercent, 2.25);
  EXPECT_EQ(read.soundings[0].fit->result.rmsPercent, 0.1 + 0.7);
}

TEST(ProjectFile, OneSoundingIsWrittenAsItAlwaysWasAndOlderVersionsReadAsOne) {
  const std::string text = ProjectFileText(AwkwardProject());
  Json json = Json::parse(text);
  EXPECT_FALSE(json.contains("soundings"));
  EXPECT_FALSE(json.contains("selected"));
  EXPECT_FALSE(json.contains("position"));
  for (const int version : {2, 3, 4}) {
    SCOPED_TRACE(version);
    json["version"] = version;
    auto parsed = ParseProjectFile(json.dump());
    ASSERT_TRUE(std::holds_alternative<Project>(parsed)) << std::get<std::string>(parsed);
    ASSERT_EQ(std::get<Project>(parsed).soundings.size(), 1u);
    EXPECT_EQ(std::get<Project>(parsed).selected, 0u);
    EXPECT_EQ(ProjectFileText(std::get<Project>(parsed)), text);
  }
}

TEST(ProjectFile, RefusesALineItCannotReadNamingTheSoundingAndTheValue) {
  const Json valid = Json::parse(ProjectFileText(LineProject()));
  const Refusal refusals[] = {
      {"a text in a sounding's data", [](Json& j) { j["soundings"][2]["data"]["ab2"][1] = "6.3"; },
       "soundings[2].data.ab2[1]: expected a number"},
      {"a fit of other points", [](Json& j) { j["soundings"][1]["interpretation"]["fit"]["result"]["calculated"].erase(0); },
       "soundings[1].interpretation.fit.result.calculated: expected 4 numbers, one per point"},
      {"a place that is no number", [](Json& j) { j["soundings"][0]["position"]["x"] = "0 m"; },
       "soundings[0].position.x: expected a number"},
      {"a y without its x", [](Json& j) { j["soundings"][1]["position"].erase("x"); },
       "soundings[1].position.x is missing: y places a station only with its x"},
      {"a selection beyond the list", [](Json& j) { j["selected"] = 3; },
       "selected: expected a whole number from 0 to 2"},
      {"no selection", [](Json& j) { j.erase("selected"); }, "selected is missing"},
      {"an empty list", [](Json& j) { j["soundings"] = Json::array(); },
       "soundings: expected a list of at least one sounding"},
      {"a list that is no list", [](Json& j) { j["soundings"] = Json::object(); }, "soundings: expected a list"},
      {"a sounding's data beside the list", [](Json& j) { j["data"] = j["soundings"][0]["data"]; },
       "data: not expected beside soundings (a project holds one sounding or a list of them)"},
  };
  ExpectRefused(valid, refusals);
}

// A model of awkward values, none of them 0.
TLayerModel AwkwardModel(int layers, double resistivity) {
  TLayerModel model(layers);
  for (int layer = 1; layer <= layers; ++layer) {
    model.SetResistivity(layer, resistivity / layer);
    model.SetThickness(layer, (0.1 + 0.2) * layer);
  }
  return model;
}

// A fit at `points` points, as a scan or the line keeps one.
FitResult FitOf(int layers, std::size_t points, double resistivity) {
  FitResult fit;
  fit.model = AwkwardModel(layers, resistivity);
  for (int layer = 1; layer <= layers; ++layer) {
    FittedLayer fitted;
    fitted.resistivity = fit.model.Resistivity(layer);
    if (layer < layers) fitted.thickness = fit.model.Thickness(layer);
    fit.layers.push_back(fitted);
  }
  fit.calculated.assign(points, 2.0 / 3);
  fit.rmsPercent = 1.0 / 7;
  fit.chiSquared = 0.1 + 0.2;
  fit.iterations = 9;
  fit.freeParameters = 2 * layers - 1;
  return fit;
}

// The line of three with everything else the window makes of it: the first
// sounding's smooth model with its depth of investigation, the second's
// layer-count scan, each of the data it was computed on, and the line's
// constrained fit and smooth section.
Project ResultsProject() {
  Project project = LineProject();
  SavedSmooth smooth;
  smooth.view = {{1, 3, 4}, 0.1 + 0.2, {1, 0.25, 1}, {{0.1, 1, 1.0}, {std::nextafter(kLargestValue, 0.0), 1.0 / 3, std::nullopt}}};
  // Of many thin layers, more than a layered model may have.
  smooth.smooth.model = AwkwardModel(kMostSmoothLayers + 1, 1.0 / 7);
  smooth.smooth.calculated = {1.0 / 3, 2.0 / 3, 49.24, 5e-324};
  smooth.smooth.rmsPercent = 0.1 + 0.7;
  smooth.smooth.chiSquared = 1.0 / 3;
  smooth.smooth.regularisation = 1e-300;
  smooth.smooth.roughness = 2.0 / 3;
  smooth.smooth.choice = RegularisationChoice::Discrepancy;
  smooth.smooth.errorBelowScatter = true;
  smooth.smooth.evaluations = 417;
  smooth.smooth.segmentsCorrected = true;
  DepthOfInvestigation doi;
  doi.depth = 100.0 / 3;
  doi.tops = {0, 0.1 + 0.2, 100.0 / 3};
  doi.index = {0.01, 1.0 / 7, 0.9};
  doi.referenceLow = 4.9;
  doi.referenceHigh = 49;
  doi.evaluations = 77;
  smooth.smooth.depthOfInvestigation = doi;
  project.soundings[0].smooth = smooth;

  SavedScan scan;
  scan.view = {{2, 4}, 0, {}, {}};
  scan.scan.fits = {{2, 1.0 / 7, -3.25, FitOf(2, 2, 10), 1.0 / 3}, {3, 0.1, -1, FitOf(3, 2, 11), std::nullopt}};
  scan.scan.suggestedLayerCount = 3;
  scan.scan.criterion = LayerCountCriterion::ChiSquared;
  scan.scan.roundingFloor = 5e-324;
  project.soundings[1].scan = scan;

  std::vector<SavedView> views;
  for (const ProjectSounding& sounding : project.soundings) {
    SavedView view;
    for (int point = 1; point <= sounding.data.Count(); ++point) view.points.push_back(point);
    views.push_back(view);
  }
  SavedLineFit line;
  line.layers = 2;
  line.constraint = LateralConstraint{0.1 + 0.2, 100.0 / 3};
  line.views = views;
  for (const ProjectSounding& sounding : project.soundings)
    line.result.soundings.push_back(
        {FitOf(2, static_cast<std::size_t>(sounding.data.Count()), sounding.data.Measured(1)), 3.5, true});
  line.result.rmsPercent = 2.0 / 3;
  line.result.chiSquared = 1.0 / 7;
  line.result.dataMisfit = 12.5;
  line.result.constraintMisfit = 5e-324;
  line.result.iterations = 12;
  line.result.evaluations = 345;
  line.result.stopReason = StopReason::MisfitChange;
  project.lineFit = line;
  SavedLineSmooth section;
  section.views = views;
  for (std::size_t i = 0; i < project.soundings.size(); ++i)
    section.models.push_back(AwkwardModel(kFewestSmoothLayers + 1, 100.0 / static_cast<double>(i + 3)));
  project.lineSmooth = section;
  return project;
}

TEST(ProjectFile, TheSmoothModelScanAndLineResultsReadBackWithTheDataTheyWereComputedOn) {
  const Project written = ResultsProject();
  const std::string text = ProjectFileText(written);
  auto parsed = ParseProjectFile(text);
  ASSERT_TRUE(std::holds_alternative<Project>(parsed)) << std::get<std::string>(parsed);
  const Project& read = std::get<Project>(parsed);
  EXPECT_EQ(ProjectFileText(read), text);

  ASSERT_TRUE(read.soundings[0].smooth.has_value());
  const SavedSmooth& smooth = *read.soundings[0].smooth;
  EXPECT_EQ(smooth.view, written.soundings[0].smooth->view);
  EXPECT_EQ(smooth.view.segmentFactors[1].uncertainty, std::nullopt);
  EXPECT_EQ(smooth.smooth.model, written.soundings[0].smooth->smooth.model);
  EXPECT_EQ(smooth.smooth.calculated, (std::vector<double>{1.0 / 3, 2.0 / 3, 49.24, 5e-324}));
  EXPECT_EQ(smooth.smooth.chiSquared, 1.0 / 3);
  EXPECT_EQ(smooth.smooth.regularisation, 1e-300);
  EXPECT_EQ(smooth.smooth.choice, RegularisationChoice::Discrepancy);
  EXPECT_TRUE(smooth.smooth.errorBelowScatter);
  EXPECT_TRUE(smooth.smooth.segmentsCorrected);
  ASSERT_TRUE(smooth.smooth.depthOfInvestigation.has_value());
  EXPECT_EQ(smooth.smooth.depthOfInvestigation->depth, 100.0 / 3);
  EXPECT_EQ(smooth.smooth.depthOfInvestigation->index, (std::vector<double>{0.01, 1.0 / 7, 0.9}));
  EXPECT_EQ(smooth.smooth.depthOfInvestigation->referenceHigh, 49);
  EXPECT_FALSE(read.soundings[1].smooth.has_value());

  ASSERT_TRUE(read.soundings[1].scan.has_value());
  const SavedScan& scan = *read.soundings[1].scan;
  EXPECT_EQ(scan.view.points, (std::vector<int>{2, 4}));
  ASSERT_EQ(scan.scan.fits.size(), 2u);
  EXPECT_EQ(scan.scan.fits[0].bic, -3.25);
  EXPECT_EQ(scan.scan.fits[0].chiSquaredLimit, 1.0 / 3);
  EXPECT_EQ(scan.scan.fits[1].fit.model.LayerCount(), 3);
  EXPECT_EQ(scan.scan.suggestedLayerCount, 3);
  EXPECT_EQ(scan.scan.criterion, LayerCountCriterion::ChiSquared);
  EXPECT_FALSE(read.soundings[0].scan.has_value());

  ASSERT_TRUE(read.lineFit.has_value());
  EXPECT_EQ(read.lineFit->layers, 2);
  ASSERT_TRUE(read.lineFit->constraint.has_value());
  EXPECT_EQ(read.lineFit->constraint->variation, 0.1 + 0.2);
  EXPECT_EQ(read.lineFit->constraint->distance, 100.0 / 3);
  EXPECT_EQ(read.lineFit->views, written.lineFit->views);
  ASSERT_EQ(read.lineFit->result.soundings.size(), 3u);
  EXPECT_EQ(read.lineFit->result.soundings[2].fit.model, written.lineFit->result.soundings[2].fit.model);
  EXPECT_EQ(read.lineFit->result.soundings[2].fit.calculated.size(), 2u);
  EXPECT_TRUE(read.lineFit->result.soundings[0].errorEstimated);
  EXPECT_EQ(read.lineFit->result.stopReason, StopReason::MisfitChange);
  EXPECT_EQ(read.lineFit->result.constraintMisfit, 5e-324);
  ASSERT_TRUE(read.lineSmooth.has_value());
  EXPECT_EQ(read.lineSmooth->models, written.lineSmooth->models);

  // Each fitted alone, the line has no constraint; a project without them
  // has no line results at all.
  Project alone = written;
  alone.lineFit->constraint.reset();
  alone.lineSmooth.reset();
  auto aloneRead = ParseProjectFile(ProjectFileText(alone));
  ASSERT_TRUE(std::holds_alternative<Project>(aloneRead)) << std::get<std::string>(aloneRead);
  EXPECT_FALSE(std::get<Project>(aloneRead).lineFit->constraint.has_value());
  EXPECT_FALSE(std::get<Project>(aloneRead).lineSmooth.has_value());
  EXPECT_FALSE(Json::parse(ProjectFileText(LineProject())).contains("line"));
}

// What the results hold is checked as the data are, and refused naming the
// sounding and the value.
TEST(ProjectFile, RefusesResultsItCannotReadNamingTheSoundingAndTheValue) {
  const Json valid = Json::parse(ProjectFileText(ResultsProject()));
  const Refusal refusals[] = {
      {"a view of a point beyond the data",
       [](Json& j) { j["soundings"][1]["interpretation"]["layer_scan"]["view"]["points"][1] = 5; },
       "soundings[1].interpretation.layer_scan.view.points[1]: expected a whole number from 1 to 4"},
      {"a view of a point the data leave out",
       [](Json& j) { j["soundings"][0]["data"]["used"] = Json::parse("[true, true, false, true]"); },
       "soundings[0].interpretation.smooth.view.points[1]: expected a point the data use"},
      {"a view's points out of order",
       [](Json& j) { j["soundings"][0]["interpretation"]["smooth"]["view"]["points"] = Json::parse("[1, 4, 3]"); },
       "soundings[0].interpretation.smooth.view.points[2]: expected point numbers in increasing order"},
      {"a weight for each point but one",
       [](Json& j) { j["soundings"][0]["interpretation"]["smooth"]["view"]["weights"].erase(0); },
       "soundings[0].interpretation.smooth.view.weights: expected 3 numbers, one per point of the view"},
      {"a view's error beyond 100 %",
       [](Json& j) { j["soundings"][0]["interpretation"]["smooth"]["view"]["data_error_percent"] = 150; },
       "soundings[0].interpretation.smooth.view.data_error_percent: expected 0, or a percentage from 0.001 to 100"},
      {"a smooth curve of other points",
       [](Json& j) { j["soundings"][0]["interpretation"]["smooth"]["calculated"].erase(0); },
       "soundings[0].interpretation.smooth.calculated: expected 4 numbers, one per point"},
      {"an unknown choice of regularisation",
       [](Json& j) { j["soundings"][0]["interpretation"]["smooth"]["choice"] = "corner"; },
       "soundings[0].interpretation.smooth.choice: expected \"discrepancy\" or \"l_curve_corner\""},
      {"a negative roughness", [](Json& j) { j["soundings"][0]["interpretation"]["smooth"]["roughness"] = -1; },
       "soundings[0].interpretation.smooth.roughness: expected a number of at least 0"},
      {"a depth of investigation of 0",
       [](Json& j) { j["soundings"][0]["interpretation"]["smooth"]["depth_of_investigation"]["depth"] = 0; },
       "soundings[0].interpretation.smooth.depth_of_investigation.depth: expected a number above 0"},
      {"an index for each top but one",
       [](Json& j) { j["soundings"][0]["interpretation"]["smooth"]["depth_of_investigation"]["index"].erase(0); },
       "soundings[0].interpretation.smooth.depth_of_investigation.index: expected 3 numbers, one per layer top"},
      {"a scan fit of other points",
       [](Json& j) { j["soundings"][1]["interpretation"]["layer_scan"]["fits"][0]["fit"]["calculated"].erase(0); },
       "soundings[1].interpretation.layer_scan.fits[0].fit.calculated: expected 2 numbers, one per point"},
      {"a scan fit of another layer count",
       [](Json& j) { j["soundings"][1]["interpretation"]["layer_scan"]["fits"][1]["layers"] = 4; },
       "soundings[1].interpretation.layer_scan.fits[1].fit.model: expected a model of 4 layers"},
      {"a suggestion no fit has",
       [](Json& j) { j["soundings"][1]["interpretation"]["layer_scan"]["suggested_layers"] = 5; },
       "soundings[1].interpretation.layer_scan.suggested_layers: expected the layer count of one of its fits"},
      {"an unknown criterion", [](Json& j) { j["soundings"][1]["interpretation"]["layer_scan"]["criterion"] = "aic"; },
       "soundings[1].interpretation.layer_scan.criterion: expected \"chi_squared\" or \"bic\""},
      {"a line fit of a sounding too few", [](Json& j) { j["line"]["fit"]["soundings"].erase(2); },
       "line.fit.soundings: expected 3 entries, one per sounding"},
      {"a line fit of other points", [](Json& j) { j["line"]["fit"]["soundings"][2]["fit"]["calculated"].erase(0); },
       "line.fit.soundings[2].fit.calculated: expected 2 numbers, one per point"},
      {"a line model of another layer count",
       [](Json& j) { j["line"]["fit"]["layers"] = 3; },
       "line.fit.soundings[0].fit.model: expected a model of the line's 3 layers"},
      {"a constraint of 0 %", [](Json& j) { j["line"]["fit"]["constraint"]["variation"] = 0; },
       "line.fit.constraint.variation: expected a number above 0"},
      {"a line view of a point beyond a sounding's data", [](Json& j) { j["line"]["smooth"]["views"][2]["points"][1] = 3; },
       "line.smooth.views[2].points[1]: expected a whole number from 1 to 2"},
      {"a smooth model of more layers than the thin ones and the half-space",
       [](Json& j) {
         j["soundings"][0]["interpretation"]["smooth"]["model"]["resistivities"].push_back(1);
         j["soundings"][0]["interpretation"]["smooth"]["model"]["thicknesses"].push_back(1);
       },
       "soundings[0].interpretation.smooth.model.resistivities: expected 1 to 31 resistivities"},
      {"a smooth section of a sounding too many",
       [](Json& j) { j["line"]["smooth"]["models"].push_back(j["line"]["smooth"]["models"][0]); },
       "line.smooth.models: expected 3 entries, one per sounding"},
  };
  ExpectRefused(valid, refusals);
}

// A project's data are held to the bounds of a sounding file: a value that
// reads there only to print inf, or an RMS of 1e39 %, later is refused.
TEST(ProjectFile, RefusesDataASoundingFileCouldNotHoldNamingTheSoundingAndTheValue) {
  const Json valid = Json::parse(ProjectFileText(LineProject()));
  const Refusal refusals[] = {
      {"a resistivity near the largest double", [](Json& j) { j["soundings"][0]["data"]["measured"][3] = 1e308; },
       "soundings[0].data.measured[3]: expected a number from 1e-12 to 1e12"},
      {"a resistivity of 0", [](Json& j) { j["soundings"][2]["data"]["measured"][1] = 0; },
       "soundings[2].data.measured[1]: expected a number above 0"},
      {"a spacing below 0", [](Json& j) { j["soundings"][2]["data"]["ab2"][0] = -5; },
       "soundings[2].data.ab2[0]: expected a number above 0"},
      {"a spacing beyond the bounds", [](Json& j) { j["soundings"][1]["data"]["ab2"][3] = 2e12; },
       "soundings[1].data.ab2[3]: expected a number from 1e-12 to 1e12"},
      {"an MN/2 below the bounds", [](Json& j) { j["soundings"][1]["data"]["mn2"][0] = 1e-13; },
       "soundings[1].data.mn2[0]: expected 0, or a number from 1e-12 to 1e12"},
      {"an error near the smallest double", [](Json& j) { j["soundings"][0]["data"]["error_percent"][1] = 1e-300; },
       "soundings[0].data.error_percent[1]: expected 0, or a percentage from 0.001 to 100"},
      {"a page error below the bounds",
       [](Json& j) { j["soundings"][1]["interpretation"]["data_error_percent"] = 1e-4; },
       "soundings[1].interpretation.data_error_percent: expected 0, or a percentage from 0.001 to 100"},
      {"fitted data beyond the bounds",
       [](Json& j) {
         j["soundings"][1]["interpretation"]["fit"]["data"] = j["soundings"][1]["data"];
         j["soundings"][1]["interpretation"]["fit"]["data"]["measured"][2] = 1e300;
       },
       "soundings[1].interpretation.fit.data.measured[2]: expected a number from 1e-12 to 1e12"},
  };
  ExpectRefused(valid, refusals);
}

// A broken file is named at the place it breaks, as an editor counts lines
// and characters.
TEST(ProjectFile, RefusesBrokenJsonNamingTheLineAndColumn) {
  const struct {
    const char* text;
    const char* place;
  } broken[] = {
      {"{\n  \"format\": \"kestrava-project\",\n  \"version\": 4,,\n}", "line 3, column 16"},
      {"{\"Hügel\": x}", "line 1, column 11"},
      {"{\"format\": ", "line 1, column 12"},
  };
  for (const auto& [text, place] : broken) {
    SCOPED_TRACE(text);
    auto parsed = ParseProjectFile(text);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
    EXPECT_EQ(std::get<std::string>(parsed), std::string("not a Kestrava project (the JSON is broken at ") + place + ")");
  }
}

// The parser throws another kind of error for a number no double holds: it
// is refused like broken JSON, never let out of the reader.
TEST(ProjectFile, RefusesANumberBeyondTheArithmeticNamingItAndItsPlace) {
  auto parsed = ParseProjectFile("{\"format\": \"kestrava-project\",\n  \"version\": 1e400}");
  ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
  EXPECT_EQ(std::get<std::string>(parsed),
            "not a Kestrava project (the JSON holds 1e400, a number beyond the arithmetic, at line 2, column 14)");
}

TEST(ProjectFile, NamesEachSoundingByItsStationElseItsFile) {
  Project project = LineProject();
  project.soundings[2].sourceFile = "/field/line 3/ves6.dat";
  project.soundings.emplace_back();
  const std::vector<std::string> expected = {"VES «4»", "VES 5", "ves6", "sounding 4"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(ProjectSoundingName(project.soundings[i], i), expected[i]);
    EXPECT_EQ(FindProjectSounding(project, expected[i]), i);
  }
  EXPECT_EQ(FindProjectSounding(project, "VES 6"), std::nullopt);
}

TEST(ProjectFile, IsToldFromASoundingFileByItsFirstCharacter) {
  EXPECT_TRUE(LooksLikeProject("{\"format\": \"kestrava-project\"}"));
  EXPECT_TRUE(LooksLikeProject("\xEF\xBB\xBF \r\n\t{"));
  EXPECT_FALSE(LooksLikeProject("AB/2;rhoa\n"));
  EXPECT_FALSE(LooksLikeProject("26\n"));
  EXPECT_FALSE(LooksLikeProject(""));
}

// Every reader (the window, its profile view, the command line) asks this one
// question, so a damaged project is reported as a damaged project everywhere,
// not read as a sounding table by some and refused as a project by others.
TEST(ProjectFile, IsReadAsOneByItsNameOrItsContents) {
  EXPECT_TRUE(IsProjectFile("line.kestrava", "damaged"));
  EXPECT_TRUE(IsProjectFile("/data/LINE.Kestrava", ""));
  EXPECT_TRUE(IsProjectFile("ves.csv", " {"));
  EXPECT_FALSE(IsProjectFile("ves.csv", "AB/2;rhoa\n"));
  EXPECT_FALSE(IsProjectFile("kestrava", "26\n"));
  EXPECT_FALSE(IsProjectFile("ves.kestrava.csv", "26\n"));
}

}  // namespace
}  // namespace kestrava
