// The fitting commands: the shape of what they print (JSON read back), the
// marks of fixed and bounded values, and refusals that leave stdout empty.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "commands/calculate_command.h"
#include "data/data_text.h"
#include "data/example_data.h"
#include "data/number_format.h"
#include "data/text_lines.h"
#include "files/project_file.h"
#include "inversion/chargeability_fit.h"
#include "model/accurate_apparent_resistivity.h"
#include "model/apparent_resistivity.h"
#include "model/electrode_spacing.h"
#include "sounding_fixtures.h"
#include "test_names.h"

namespace kestrava {

namespace {

using Json = nlohmann::json;

const std::string kExample = JoinTextLines(FormatDataText(ExampleSoundingData()));

Json RunJson(const std::vector<std::string>& args) {
  const CliRun run = RunCli(args, kExample);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  return Json::parse(run.out);
}

// The definition the help texts promise, recomputed from the printed data.
double RmsPercentOf(const Json& data) {
  double sum = 0;
  for (const Json& point : data) {
    const double relative = (point["calculated"].get<double>() - point["measured"].get<double>()) /
                            point["measured"].get<double>();
    sum += relative * relative;
  }
  return 100 * std::sqrt(sum / static_cast<double>(data.size()));
}

TEST(FitCommand, JsonHasTheModelTheDataAndAnRmsThatMatchesItsDefinition) {
  const Json fit = RunJson({"fit", "--model", "50,10,80/9,45", "--json", "-"});
  ASSERT_EQ(fit["layers"].size(), 3u);
  ASSERT_EQ(fit["data"].size(), static_cast<std::size_t>(kExampleCount));
  EXPECT_TRUE(fit["iterations"].is_number_integer());
  EXPECT_TRUE(fit["stop_reason"].is_string());
  EXPECT_NEAR(fit["rms_percent"].get<double>(), RmsPercentOf(fit["data"]), 1e-9);
  EXPECT_EQ(fit["data"][0]["ab2"].get<double>(), 5.0);
  EXPECT_EQ(fit["data"][0]["measured"].get<double>(), 49.24);

  double depth = 0;
  for (std::size_t i = 0; i < 2; ++i) {
    const Json& layer = fit["layers"][i];
    EXPECT_EQ(layer["depth"].get<double>(), depth) << "layer " << i + 1;
    depth += layer["thickness"].get<double>();
    EXPECT_NEAR(layer["conductance"].get<double>(),
                layer["thickness"].get<double>() / layer["resistivity"].get<double>(), 1e-12);
    EXPECT_GE(layer["thickness_factor"].get<double>(), 1.0);
  }
  const Json& halfSpace = fit["layers"][2];
  EXPECT_EQ(halfSpace["depth"].get<double>(), depth);
  for (const char* key : {"thickness", "thickness_factor", "conductance", "transverse_resistance"})
    EXPECT_TRUE(halfSpace[key].is_null()) << key;
}

TEST(FitCommand, LayersStartsAutomaticallyWithThatManyLayers) {
  const Json fit = RunJson({"fit", "--layers", "3", "--json", "-"});
  EXPECT_EQ(fit["layers"].size(), 3u);
  // The search says how many of its starts reached the result.
  EXPECT_GE(fit["starts_reaching_best"].get<int>(), 1);
  EXPECT_LE(fit["starts_reaching_best"].get<int>(), fit["starts_tried"].get<int>());
  const CliRun text = RunCli({"fit", "--layers", "3", "-"}, kExample);
  EXPECT_NE(text.out.find("Reached from "), std::string::npos) << text.out;
  // A fit from a given model has no starts to count.
  const Json given = RunJson({"fit", "--model", "50,10,80/9,45", "--json", "-"});
  EXPECT_TRUE(given["starts_tried"].is_null());
  EXPECT_TRUE(given["starts_reaching_best"].is_null());
}

TEST(FitCommand, SaysWhenTheBestFitDoesNotExplainTheData) {
  // The example comes from three layers: two leave 40 % RMS, whatever the
  // starts agree on.
  const std::string warning =
      "Warning: the fit does not explain the data: more layers, a bad point or a shifted segment?\n";
  const CliRun two = RunCli({"fit", "--layers", "2", "-"}, kExample);
  EXPECT_NE(two.out.find(warning), std::string::npos) << two.out;
  EXPECT_FALSE(RunJson({"fit", "--layers", "2", "--json", "-"})["explains_data"].get<bool>());
  const CliRun three = RunCli({"fit", "--layers", "3", "-"}, kExample);
  EXPECT_EQ(three.out.find("Warning: the fit does not explain"), std::string::npos) << three.out;
  EXPECT_TRUE(RunJson({"fit", "--layers", "3", "--json", "-"})["explains_data"].get<bool>());
}

TEST(FitCommand, ErrorWeighsThePointsAndReportsChiSquared) {
  EXPECT_TRUE(RunJson({"fit", "--model", "50,10,80/9,45", "--json", "-"})["chi_squared"].is_null());
  const Json fit = RunJson({"fit", "--model", "50,10,80/9,45", "--error", "0.5", "--json", "-"});
  // chi^2 = mean(((ln calc - ln meas) / sigma)^2), sigma = 0.005.
  double sum = 0;
  for (const Json& point : fit["data"])
    sum += std::pow(std::log(point["calculated"].get<double>() / point["measured"].get<double>()) / 0.005, 2);
  EXPECT_NEAR(fit["chi_squared"].get<double>(), sum / kExampleCount, 1e-9 * sum);
  const CliRun text = RunCli({"fit", "--model", "50,10,80/9,45", "--error", "0.5", "-"}, kExample);
  EXPECT_NE(text.out.find(" %, chi^2 "), std::string::npos) << text.out;
}

TEST(FitCommand, FixedParameterKeepsItsValueAndIsMarked) {
  const Json fit = RunJson({"fit", "--model", "50,12,80/9,45", "--fix", "rho2,h1", "--json", "-"});
  EXPECT_EQ(fit["layers"][1]["resistivity"].get<double>(), 12.0);
  EXPECT_TRUE(fit["layers"][1]["resistivity_fixed"].get<bool>());
  EXPECT_EQ(fit["layers"][0]["thickness"].get<double>(), 9.0);
  EXPECT_EQ(fit["free_parameters"].get<int>(), 3);

  const CliRun text = RunCli({"fit", "--model", "50,12,80/9,45", "--fix", "rho2", "-"}, kExample);
  EXPECT_NE(text.out.find("12.00 ="), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("= fixed"), std::string::npos) << text.out;
}

TEST(FitCommand, UserBoundHoldsAndIsMarkedWhenReached) {
  // The example's top layer is near 50 ohm.m: a maximum of 40 holds it back.
  const Json fit = RunJson({"fit", "--model", "30,10,80/9,45", "--max", "rho1=40", "--json", "-"});
  EXPECT_LE(fit["layers"][0]["resistivity"].get<double>(), 40.0);
  EXPECT_TRUE(fit["layers"][0]["resistivity_at_bound"].get<bool>());
}

TEST(FitCommand, MarksAParameterThatEndedOnItsDefaultBound) {
  // Four layers (20/200/5/100 ohm.m, 3/10/15 m) with 3 % noise: the fit
  // makes the thin conductor thinner and more conductive together, keeping
  // its conductance, and stops on its misfit change a hair above rho3's
  // default lower bound, min rhoa / 100 = 0.20185 ohm.m.
  const std::string data =
      "ab2,rhoa\n1,20.185\n1.4678,20.788\n2.15443,21.146\n3.16228,24.114\n4.64159,29.858\n6.81292,38.32\n"
      "10,51.969\n14.678,60.327\n21.5443,70.983\n31.6228,69.24\n46.4159,57.59\n68.1292,41.67\n100,32.223\n"
      "146.78,34.653\n215.443,43.762\n316.228,57.657\n464.159,66.766\n681.292,71.916\n1000,84.637\n";
  const CliRun json = RunCli({"fit", "--layers", "4", "--json", "-"}, data);
  ASSERT_EQ(json.status, 0) << json.err;
  const Json rho3 = Json::parse(json.out)["layers"][2];
  EXPECT_NEAR(rho3["resistivity"].get<double>(), 0.20185, 0.20185e-3);
  EXPECT_TRUE(rho3["resistivity_at_bound"].get<bool>());
  const CliRun table = RunCli({"fit", "--layers", "4", "-"}, data);
  EXPECT_NE(table.out.find("      0.2019 *"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("* ended on a bound"), std::string::npos) << table.out;
}

TEST(FitCommand, TextShowsTheTableTheRmsAndTheStop) {
  const CliRun run = RunCli({"fit", "--model", "50,10,80/9,45", "-"}, kExample);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = SplitTextLines(run.out);
  ASSERT_GT(lines.size(), 6u);
  EXPECT_EQ(lines[0].rfind("Layer Resistivity", 0), 0u);
  EXPECT_EQ(lines[2].rfind("    1", 0), 0u);
  EXPECT_EQ(lines[4].rfind("    3", 0), 0u);
  EXPECT_NE(run.out.find("\nRMS "), std::string::npos);
  EXPECT_NE(run.out.find(" %, "), std::string::npos);
  EXPECT_NE(run.out.find("stopped: "), std::string::npos);
}

TEST(FitCommand, SameInputSameOutput) {
  const std::vector<std::string> args = {"fit", "--layers", "3", "--json", "-"};
  EXPECT_EQ(RunCli(args, kExample).out, RunCli(args, kExample).out);
}

TEST(LayersCommand, ComparesTwoToSevenLayersAndSuggestsOne) {
  const Json scan = RunJson({"layers", "--json", "-"});
  ASSERT_EQ(scan["fits"].size(), 6u);
  bool suggestedListed = false;
  for (std::size_t i = 0; i < scan["fits"].size(); ++i) {
    const Json& fit = scan["fits"][i];
    EXPECT_EQ(fit["layers"].get<int>(), static_cast<int>(i) + 2);
    EXPECT_EQ(fit["model"]["resistivities"].size(), i + 2);
    EXPECT_TRUE(fit["bic"].is_number());
    suggestedListed = suggestedListed || fit["layers"] == scan["suggested_layers"];
  }
  EXPECT_TRUE(suggestedListed);
  const CliRun text = RunCli({"layers", "-"}, kExample);
  EXPECT_NE(text.out.find("<- lowest BIC"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Suggested: "), std::string::npos) << text.out;
}

TEST(LayersCommand, SuggestsThreeLayersForTheBuiltInExample) {
  const CliRun run = RunCli({"layers", "-"}, kExample);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Suggested: 3 layers (accurate forward model)"), std::string::npos) << run.out;
  // The short filter on asking, as for fit, said in the table and the JSON.
  const CliRun filter = RunCli({"layers", "--filter", "70", "-"}, kExample);
  ASSERT_EQ(filter.status, 0) << filter.err;
  EXPECT_NE(filter.out.find("(filter70 forward model)"), std::string::npos) << filter.out;
  const CliRun json = RunCli({"layers", "--filter", "70", "--json", "-"}, kExample);
  EXPECT_EQ(nlohmann::json::parse(json.out)["forward"], "filter70");
}

// data as a data text with every digit of each value.
std::string AllDigitsText(const TSoundingData& data) {
  std::string text = std::to_string(data.Count()) + "\n";
  for (int point = 1; point <= data.Count(); ++point)
    text += FormatAllDigits(data.AB2(point)) + " " + FormatAllDigits(data.Measured(point)) + " 0\n";
  return text;
}

TEST(LayersCommand, WithTheDataErrorSuggestsNoMoreLayersThanTheEarthHas) {
  // A four-layer earth with 3 % noise and --error 3: the fewest layers that
  // explain the data to their error.
  const TLayerModel truth = test::Model({200, 40, 800, 20}, {3, 15, 60});
  int atMostFour = 0;
  for (std::uint64_t seed = 1; seed <= 10; ++seed) {
    const CliRun run = RunCli({"layers", "--error", "3", "--json", "-"}, AllDigitsText(test::NoisySounding(truth, 0.03, seed)));
    ASSERT_EQ(run.status, 0) << run.err;
    const Json scan = Json::parse(run.out);
    EXPECT_EQ(scan["criterion"], "chi_squared") << seed;
    atMostFour += scan["suggested_layers"].get<int>() <= 4;
  }
  EXPECT_GE(atMostFour, 9);
  const CliRun table = RunCli({"layers", "--error", "3", "-"}, AllDigitsText(test::NoisySounding(truth, 0.03, 1)));
  EXPECT_NE(table.out.find("chi^2"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("<- fewest layers explaining the data"), std::string::npos) << table.out;
}

TEST(LayersCommand, NeverSuggestsAModelWithAsManyParametersAsPoints) {
  // Five points of 50,150/10 with 2 % noise: three layers have five
  // parameters and would meet them exactly.
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    const TSoundingData data = test::NoisySoundingAt(test::Model({50, 150}, {10}), {1, 3, 10, 30, 100}, 0.02, seed);
    const Json scan = Json::parse(RunCli({"layers", "--json", "-"}, AllDigitsText(data)).out);
    ASSERT_EQ(scan["fits"].size(), 1u) << seed;
    EXPECT_EQ(scan["suggested_layers"].get<int>(), 2) << seed;
  }
}

TEST(LayersCommand, BoundsHoldForEveryLayerCountThatHasTheParameter) {
  // The example's top layer is near 50 ohm.m and its third near 80.
  const Json scan = RunJson({"layers", "--max", "rho1=40", "--min", "rho3=200", "--json", "-"});
  ASSERT_EQ(scan["fits"].size(), 6u);
  for (const Json& fit : scan["fits"]) {
    SCOPED_TRACE(fit["layers"].get<int>());
    const Json& rho = fit["model"]["resistivities"];
    EXPECT_LE(rho[0].get<double>(), 40.0);
    if (rho.size() >= 3) {
      EXPECT_GE(rho[2].get<double>(), 200.0);
    }
  }
  const CliRun refused = RunCli({"layers", "--min", "rho5=10", "--max", "rho5=5", "-"}, kExample);
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.err.find("no minimum above its maximum"), std::string::npos) << refused.err;
}

// A sounding the three-layer model gives exactly: every fit from three layers
// on meets it to rounding, and its RMS is near zero.
std::string ExactSounding() {
  TLayerModel model(3);
  const double rho[] = {50, 10, 80}, h[] = {9, 45};
  for (int i = 1; i <= 3; ++i) model.SetResistivity(i, rho[i - 1]);
  for (int i = 1; i <= 2; ++i) model.SetThickness(i, h[i - 1]);
  std::string text = std::to_string(kExampleCount) + "\n";
  for (int i = 1; i <= kExampleCount; ++i)
    text += FormatAllDigits(ExampleAB2(i)) + " " + FormatAllDigits(ApparentResistivity(model, ExampleAB2(i))) + " 0\n";
  return text;
}

TEST(LayersCommand, ANearZeroRmsStaysInItsColumn) {
  const std::string sounding = ExactSounding();
  const CliRun json = RunCli({"layers", "--json", "-"}, sounding);
  const CliRun table = RunCli({"layers", "-"}, sounding);
  ASSERT_EQ(table.status, 0) << table.err;
  const Json scan = Json::parse(json.out);
  const std::vector<std::string> lines = SplitTextLines(table.out);
  bool nearZero = false;
  for (std::size_t i = 0; i < scan["fits"].size(); ++i) {
    const Json& fit = scan["fits"][i];
    std::istringstream row(lines.at(i + 1));
    int layers = 0;
    double rms = 0, bic = 0;
    row >> layers >> rms >> bic;
    SCOPED_TRACE(lines[i + 1]);
    EXPECT_EQ(layers, fit["layers"].get<int>());
    EXPECT_NEAR(rms, fit["rms_percent"].get<double>(), 1e-3 * fit["rms_percent"].get<double>());
    EXPECT_NEAR(bic, fit["bic"].get<double>(), 1e-4 * std::fabs(fit["bic"].get<double>()));
    nearZero = nearZero || fit["rms_percent"].get<double>() < 1e-3;
  }
  EXPECT_TRUE(nearZero) << table.out;
}

// A sounding file's values, and a project's, stay within bounds that keep
// the arithmetic finite; through a project the commands meet values at the
// ends of those bounds.
std::string AsProject(const std::vector<std::string>& dataText) {
  ProjectSounding project;
  project.data = ParseDataText(dataText).data;
  project.layerTable = {3, {"50", "10", "80"}, {"9", "45", "99999"}};
  return ProjectFileText(project);
}

// A project of a chargeability sounding, exact for 100/20/300 ohm.m over 4
// and 20 m with 5/40/5 mV/V.
std::string ChargeabilityProject() {
  const TLayerModel model = test::Model({100, 20, 300}, {4, 20});
  ProjectSounding project;
  project.data = test::NoiseFreeSounding(model);
  std::vector<double> column{0.0};
  for (const double ma : ApparentChargeability(model, std::vector<double>{5, 40, 5}, project.data, ForwardEngine::Accurate))
    column.push_back(ma);
  project.data.SetChargeability(column);
  project.layerTable = {3, {"100", "20", "300"}, {"4", "20", "99999"}};
  return ProjectFileText(project);
}

TEST(FitCommand, IpFitsEachLayersChargeabilityWithItsFactorAndRange) {
  const std::string project = ChargeabilityProject();
  const CliRun json = RunCli({"fit", "--model", "80,30,200/6,15", "--ip", "--json", "-"}, project);
  ASSERT_EQ(json.status, 0) << json.err;
  const Json fit = Json::parse(json.out);
  ASSERT_EQ(fit["layers"].size(), 3u);
  const double expected[] = {5, 40, 5};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Json& layer = fit["layers"][i];
    EXPECT_NEAR(layer["chargeability"].get<double>(), expected[i], 0.05);
    EXPECT_TRUE(layer["chargeability_factor"].is_number());
    EXPECT_LE(layer["chargeability_range"]["low"].get<double>(), layer["chargeability"].get<double>());
    EXPECT_GE(layer["chargeability_range"]["high"].get<double>(), layer["chargeability"].get<double>());
  }
  EXPECT_EQ(fit["chargeability_fit"]["error_mv_per_v"].get<double>(), 1);
  EXPECT_TRUE(fit["data"][0].contains("chargeability"));
  EXPECT_NEAR(fit["data"][0]["chargeability_calculated"].get<double>(), fit["data"][0]["chargeability"].get<double>(),
              0.05);

  const CliRun text = RunCli({"fit", "--model", "80,30,200/6,15", "--ip", "--ip-error", "2", "-"}, project);
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("Chargeability"), std::string::npos);
  EXPECT_NE(text.out.find("(error 2.000 mV/V)"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("M calc."), std::string::npos);

  // Without --ip the output is as it always was.
  const Json plain = Json::parse(RunCli({"fit", "--model", "80,30,200/6,15", "--json", "-"}, project).out);
  EXPECT_FALSE(plain["layers"][1].contains("chargeability"));
  EXPECT_FALSE(plain.contains("chargeability_fit"));
}

TEST(FitCommand, IpIsRefusedWithoutChargeabilityOrWithABadError) {
  const std::string project = ChargeabilityProject();
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string message;
  };
  const Case cases[] = {
      {{"fit", "--layers", "2", "--ip", "-"}, kExample, "no chargeability"},
      {{"fit", "--layers", "2", "--ip", "--ip-error", "0", "-"}, project, "--ip-error"},
      {{"fit", "--layers", "2", "--ip-error", "2", "-"}, project, "--ip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[4]);
    const CliRun run = RunCli(c.args, c.input);
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

TEST(FitCommand, DataTableShowsEverySpacingsDigitsAndNoValueRunsLong) {
  const CliRun run =
      RunCli({"fit", "--model", "1e12", "-"}, AsProject({"3", "0.25 1e12 0", "9.787 1e12 0", "100 1e12 0"}));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = SplitTextLines(run.out);
  for (const std::string& line : lines) EXPECT_LT(line.size(), 100u) << line;
  const auto table = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("AB/2") != std::string::npos;
  });
  ASSERT_EQ(lines.end() - table, 4);
  const char* spacings[] = {"0.25", "9.787", "100"};
  const char* measured[] = {"1e12", "1e12", "1e12"};
  for (int k = 0; k < 3; ++k) {
    std::istringstream row(table[k + 1]);
    std::string ab2, rhoa;
    row >> ab2 >> rhoa;
    EXPECT_EQ(ab2, spacings[k]);
    EXPECT_EQ(rhoa, measured[k]);
  }
}

TEST(FitCommand, FactorsTheDataDoNotDetermineAreNoneAndNull) {
  // As many points as free parameters: nothing is left to judge the noise by.
  const std::string data = "3\n10 30 0\n100 60 0\n1000 90 0\n";
  const CliRun json = RunCli({"fit", "--model", "30,90/20", "--json", "-"}, data);
  ASSERT_EQ(json.status, 0) << json.err;
  const Json fit = Json::parse(json.out);
  for (const char* key : {"resistivity_factor", "thickness_factor", "conductance_factor"})
    EXPECT_TRUE(fit["layers"][0][key].is_null()) << key;
  EXPECT_TRUE(fit["layers"][1]["depth_factor"].is_null());
  const CliRun text = RunCli({"fit", "--model", "30,90/20", "-"}, data);
  const std::vector<std::string> lines = SplitTextLines(text.out);
  ASSERT_GT(lines.size(), 3u);
  EXPECT_EQ(lines[2].find("1000000"), std::string::npos) << lines[2];
  EXPECT_NE(lines[2].find("none"), std::string::npos) << lines[2];
}

TEST(EquivalenceCommand, OneRangeAroundEachFreeParameter) {
  const Json result = RunJson({"equivalence", "--model", "50,10,80/9,45", "--fix", "rho3", "--json", "-"});
  EXPECT_EQ(result["tolerance"].get<double>(), 1.05);
  ASSERT_EQ(result["ranges"].size(), 4u);
  const std::vector<std::string> names = {"rho1", "rho2", "h1", "h2"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    const Json& range = result["ranges"][i];
    EXPECT_EQ(range["parameter"], names[i]);
    EXPECT_LE(range["low"].get<double>(), range["best"].get<double>()) << names[i];
    EXPECT_GE(range["high"].get<double>(), range["best"].get<double>()) << names[i];
  }
  EXPECT_EQ(result["fit"]["layers"].size(), 3u);
}

TEST(EquivalenceCommand, GivesRangesOfEachLayersConductanceAndTransverseResistance) {
  const Json result = RunJson({"equivalence", "--model", "50,10,80/9,45", "--fix", "h2", "--json", "-"});
  // Layer 2's thickness is fixed: only layer 1 has S and T ranges.
  const Json& products = result["layer_product_ranges"];
  ASSERT_EQ(products.size(), 2u);
  EXPECT_EQ(products[0]["layer"].get<int>(), 1);
  EXPECT_EQ(products[0]["quantity"], "conductance");
  EXPECT_EQ(products[1]["quantity"], "transverse_resistance");
  const Json& layer = result["fit"]["layers"][0];
  EXPECT_DOUBLE_EQ(products[0]["best"].get<double>(), layer["conductance"].get<double>());
  for (const Json& range : products) {
    EXPECT_LE(range["low"].get<double>(), range["best"].get<double>());
    EXPECT_GE(range["high"].get<double>(), range["best"].get<double>());
  }
  const CliRun text = RunCli({"equivalence", "--model", "50,10,80/9,45", "--fix", "h2", "-"}, kExample);
  bool s1 = false, t1 = false;
  for (const std::string& line : SplitTextLines(text.out)) {
    s1 = s1 || line.rfind("S1 ", 0) == 0;
    t1 = t1 || line.rfind("T1 ", 0) == 0;
  }
  EXPECT_TRUE(s1 && t1) << text.out;
}

// z1, z2: the depth of the bottom of each layer above the half-space, its
// spread over the equivalent models, in the table and the JSON alike.
TEST(EquivalenceCommand, GivesEachInterfaceDepthItsSpreadOverTheEquivalentModels) {
  const Json result = RunJson({"equivalence", "--model", "50,10,80/9,45", "--json", "-"});
  const Json& depths = result["depth_ranges"];
  ASSERT_EQ(depths.size(), 2u);
  double depth = 0;
  for (std::size_t i = 0; i < depths.size(); ++i) {
    const Json& range = depths[i];
    EXPECT_EQ(range["interface"].get<int>(), static_cast<int>(i) + 1);
    depth += result["fit"]["layers"][i]["thickness"].get<double>();
    EXPECT_NEAR(range["best"].get<double>(), depth, 1e-9 * depth);
    EXPECT_LE(range["low"].get<double>(), range["best"].get<double>());
    EXPECT_GE(range["high"].get<double>(), range["best"].get<double>());
  }
  // The first interface is h1 itself: at least h1's range.
  EXPECT_LE(depths[0]["low"].get<double>(), result["ranges"][3]["low"].get<double>());
  EXPECT_GE(depths[0]["high"].get<double>(), result["ranges"][3]["high"].get<double>());
  const CliRun text = RunCli({"equivalence", "--model", "50,10,80/9,45", "-"}, kExample);
  bool z1 = false, z2 = false;
  for (const std::string& line : SplitTextLines(text.out)) {
    z1 = z1 || line.rfind("z1 ", 0) == 0;
    z2 = z2 || line.rfind("z2 ", 0) == 0;
  }
  EXPECT_TRUE(z1 && z2) << text.out;
  EXPECT_NE(text.out.find(", accurate forward model; ranges keep"), std::string::npos) << text.out;
}

TEST(EquivalenceCommand, PassesOverRefitsTheArithmeticCannotCarry) {
  // fit succeeds on these data, at both ends of the bounds; refits of the
  // search that fault at their start are passed over.
  const std::string data = AsProject({"4", "1 1e-12 0", "10 1 0", "100 1e12 0", "1000 1 0"});
  ASSERT_EQ(RunCli({"fit", "--model", "1,1/10", "-"}, data).status, 0);
  const CliRun run = RunCli({"equivalence", "--model", "1,1/10", "--json", "-"}, data);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Json::parse(run.out)["ranges"].size(), 3u);
}

TEST(EquivalenceCommand, MarksAnEndCutByAnotherParametersBound) {
  // A thin resistive layer: the data know T = h2 * rho2, so rho2 can grow
  // while h2 shrinks to its minimum of 1.5 m.
  const CliRun calc = RunCli({"calc", "--model", "50,2000,50/20,2", "-"}, kExample);
  ASSERT_EQ(calc.status, 0) << calc.err;
  std::string data;
  for (const std::string& line : SplitTextLines(calc.out)) {
    std::istringstream fields(line);
    std::string ab2, measured, calculated;
    fields >> ab2 >> measured >> calculated;
    data += calculated.empty() ? line + "\n" : ab2 + " " + calculated + " 0\n";
  }
  const std::vector<std::string> args = {"equivalence", "--model", "60,300,60/10,5", "--min", "h2=1.5", "-"};
  std::vector<std::string> jsonArgs = args;
  jsonArgs.insert(jsonArgs.end() - 1, "--json");
  const CliRun json = RunCli(jsonArgs, data);
  ASSERT_EQ(json.status, 0) << json.err;
  const Json rho2 = Json::parse(json.out)["ranges"][1];
  EXPECT_EQ(rho2["parameter"], "rho2");
  EXPECT_TRUE(rho2["high_open"].get<bool>());
  const CliRun text = RunCli(args, data);
  bool marked = false;
  for (const std::string& line : SplitTextLines(text.out))
    marked = marked || (line.rfind("rho2", 0) == 0 && line.find('>') != std::string::npos);
  EXPECT_TRUE(marked) << text.out;
}

struct Refusal {
  const char* name;
  std::vector<std::string> args;
  const char* input;
  const char* message;
};

const Refusal kRefusals[] = {
    {"no data", {"fit", "--layers", "2", "-"}, "0\n", "<stdin>:1: the number of data is 0, expected at least one point"},
    {"bad data", {"fit", "--layers", "2", "-"}, "1\nx 1 0\n", "<stdin>:2: Error reading AB/2 data"},
    {"model and layers", {"fit", "--model", "50", "--layers", "2", "-"}, nullptr, "Exactly 1 option"},
    {"neither model nor layers", {"fit", "-"}, nullptr, "Exactly 1 option"},
    {"fix without a model", {"fit", "--layers", "3", "--fix", "rho2", "-"}, nullptr, "--fix needs --model"},
    {"parameter beyond the model", {"fit", "--model", "50,10/9", "--min", "rho3=1", "-"}, nullptr,
     "rho3 is not a parameter of a 2-layer model"},
    {"half-space thickness", {"fit", "--model", "50,10/9", "--fix", "h2", "-"}, nullptr,
     "h2 is not a parameter of a 2-layer model"},
    {"bound without value", {"fit", "--model", "50", "--min", "rho1", "-"}, nullptr, "is not NAME=VALUE"},
    {"unknown name", {"fit", "--model", "50", "--fix", "depth1", "-"}, nullptr, "is not a parameter name"},
    {"eight layers", {"fit", "--layers", "8", "-"}, nullptr, "--layers"},
    {"tolerance below one", {"equivalence", "--layers", "2", "--tolerance", "0.9", "-"}, nullptr,
     "\"0.9\" is not a number of at least 1"},
    {"layers of no data", {"layers", "-"}, "ab2,rhoa\n", "<stdin>:1: the header names the columns, but no row"},
    {"layers bounding a parameter no model has", {"layers", "--min", "rho12=5", "-"}, nullptr,
     "--min: rho12 is not a parameter of any model of 2 to 7 layers"},
    {"layers bounding the half-space thickness", {"layers", "--max", "h7=5", "-"}, nullptr,
     "--max: h7 is not a parameter of any model of 2 to 7 layers"},
    {"error of none", {"fit", "--layers", "2", "--error", "0", "-"}, nullptr, "\"0\" is not a percentage"},
    {"error above all", {"layers", "--error", "101", "-"}, nullptr, "\"101\" is not a percentage"},
    {"error not a number", {"smooth", "--error", "x", "-"}, nullptr, "\"x\" is not a percentage"},
    {"smooth of no data", {"smooth", "-"}, "0\n", "the number of data is 0"},
    {"error of almost none", {"smooth", "--error", "1e-155", "-"}, nullptr, "\"1e-155\" is not a percentage from 0.001"},
    {"drop beyond the points", {"fit", "--layers", "2", "--drop", "3,99", "-"}, nullptr, "--drop: there is no point 99"},
    {"drop of point 0", {"smooth", "--drop", "0", "-"}, nullptr, "--drop"},
    {"every point dropped", {"fit", "--layers", "1", "--drop", "1,2", "-"}, "ab2,rhoa\n1,10\n2,20\n", "No data to fit"},
};

TEST(DroppedPoints, StayListedButCountInNoMisfit) {
  const Json fit = RunJson({"fit", "--layers", "3", "--drop", "3,7", "--json", "-"});
  Json used = Json::array();
  for (std::size_t i = 0; i < fit["data"].size(); ++i) {
    const bool dropped = i == 2 || i == 6;
    EXPECT_EQ(fit["data"][i]["used"], !dropped) << i;
    if (!dropped) used.push_back(fit["data"][i]);
  }
  EXPECT_NEAR(fit["rms_percent"].get<double>(), RmsPercentOf(used), 1e-9);
  EXPECT_TRUE(fit["outliers"].empty());
  EXPECT_TRUE(fit["segment_factors"].empty());

  const CliRun table = RunCli({"fit", "--layers", "3", "--drop", "3,7", "-"}, kExample);
  EXPECT_NE(table.out.find("left out"), std::string::npos) << table.out;

  const Json smooth = RunJson({"smooth", "--drop", "3", "--json", "-"});
  EXPECT_EQ(smooth["left_out"], Json::array({3}));
  EXPECT_EQ(smooth["calculated"].size(), fit["data"].size());
}

class FitCommandRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(FitCommandRefusal, PrintsTheReasonAndNothingOnStandardOutput) {
  const Refusal& c = GetParam();
  const CliRun run = RunCli(c.args, c.input ? c.input : kExample);
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Inputs, FitCommandRefusal, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) { return test::TestNameOf(info.param.name); });

}  // namespace

}  // namespace kestrava

namespace kestrava {
namespace {

// Exact dipole-dipole data of a three-layer earth: a = 5, 20 and 80 m with
// n = 1 ... 6, as a field crew's table writes them.
std::string DipoleDipoleTable(const TLayerModel& model) {
  std::string table = "a (m),n,rhoa (ohm.m)\n";
  for (const double a : {5.0, 20.0, 80.0})
    for (int n = 1; n <= 6; ++n)
      table += FormatAllDigits(a) + "," + std::to_string(n) + "," +
               FormatAllDigits(AccurateApparentResistivity(model, DipoleDipoleSpacing(a, n))) + "\n";
  return table;
}

TEST(FitCommand, RecoversTheModelOfDipoleDipoleDataAndShowsItsSpacings) {
  TLayerModel model(3);
  const double rho[] = {100, 20, 300}, h[] = {4, 20, kHalfSpaceThickness};
  for (int i = 1; i <= 3; ++i) {
    model.SetResistivity(i, rho[i - 1]);
    model.SetThickness(i, h[i - 1]);
  }
  const std::string table = DipoleDipoleTable(model);
  const CliRun run = RunCli({"fit", "--array", "dipole-dipole", "--layers", "3", "--json", "-"}, table);
  ASSERT_EQ(run.status, 0) << run.err;
  const Json fit = Json::parse(run.out);
  EXPECT_LT(fit["rms_percent"].get<double>(), 1e-3);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(fit["layers"][i]["resistivity"].get<double>() / rho[i], 1, 1e-3) << "layer " << i + 1;
    if (i < 2) {
      EXPECT_NEAR(fit["layers"][i]["thickness"].get<double>() / h[i], 1, 1e-3) << "layer " << i + 1;
    }
  }
  const Json& point = fit["data"][8];  // a = 20, n = 3
  EXPECT_EQ(point["a"].get<double>(), 20);
  EXPECT_EQ(point["n"].get<double>(), 3);
  EXPECT_EQ(point["ab2"].get<double>(), 80);  // (n + 1) a
  EXPECT_EQ(point["am"].get<double>(), 80);
  EXPECT_EQ(point["bm"].get<double>(), 60);

  // The text table shows a and n; the short filter and an unnamed array are refused.
  const CliRun text = RunCli({"fit", "--array", "dipole-dipole", "--layers", "3", "-"}, table);
  EXPECT_NE(text.out.find("\n a  n "), std::string::npos) << text.out;
  const CliRun calc =
      RunCli({"calc", "--model", "100,20,300/4,20", "--filter", "70", "--array", "dipole-dipole", "-"}, table);
  EXPECT_NE(calc.status, 0);
  EXPECT_EQ(calc.out, "");
  EXPECT_NE(calc.err.find("needs --filter accurate"), std::string::npos) << calc.err;
  // Unasked, the accurate engine calculates them, as the window does, and says so.
  const CliRun byDefault = RunCli({"calc", "--model", "100,20,300/4,20", "--array", "dipole-dipole", "-"}, table);
  ASSERT_EQ(byDefault.status, 0) << byDefault.err;
  EXPECT_EQ(byDefault.out,
            RunCli({"calc", "--model", "100,20,300/4,20", "--filter", "accurate", "--array", "dipole-dipole", "-"},
                   table)
                .out);
  EXPECT_EQ(byDefault.err, "Every dipole-dipole point computed with the accurate model\n");
  const CliRun fit70 = RunCli({"fit", "--filter", "70", "--array", "dipole-dipole", "--layers", "3", "-"}, table);
  EXPECT_NE(fit70.status, 0);
  EXPECT_NE(fit70.err.find("70-coefficient filter computes Schlumberger and Wenner points only"), std::string::npos)
      << fit70.err;
  EXPECT_NE(RunCli({"fit", "--layers", "3", "-"}, table).status, 0);
}

// A point left out takes nothing from the others' electrodes: layers and
// smooth still compute each dipole-dipole point where it stood.
TEST(LayersCommand, WithAPointLeftOutComputesDipoleDipolePointsWhereTheyStood) {
  const std::string table = DipoleDipoleTable(test::Model({100, 20, 300}, {4, 20}));
  const CliRun layers = RunCli({"layers", "--array", "dipole-dipole", "--drop", "2", "--json", "-"}, table);
  ASSERT_EQ(layers.status, 0) << layers.err;
  const Json scan = Json::parse(layers.out);
  ASSERT_EQ(scan["fits"][1]["layers"].get<int>(), 3);
  EXPECT_LT(scan["fits"][1]["rms_percent"].get<double>(), 1e-3);
  const CliRun smooth = RunCli({"smooth", "--array", "dipole-dipole", "--drop", "2", "--json", "-"}, table);
  ASSERT_EQ(smooth.status, 0) << smooth.err;
  EXPECT_LT(Json::parse(smooth.out)["rms_percent"].get<double>(), 1);
}

}  // namespace
}  // namespace kestrava
