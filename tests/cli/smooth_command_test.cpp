// kestrava-cli smooth: the smooth model as a table and as JSON.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "data/data_text.h"
#include "data/example_data.h"
#include "data/number_format.h"
#include "data/text_lines.h"
#include "model/apparent_resistivity.h"
#include "sounding_fixtures.h"

namespace kestrava {
namespace {

using Json = nlohmann::json;

const std::string kExample = JoinTextLines(FormatDataText(ExampleSoundingData()));

TEST(SmoothCommand, JsonHasEachLayersTopAndResistivityAndTheMisfit) {
  const CliRun run = RunCli({"smooth", "--json", "-"}, kExample);
  ASSERT_EQ(run.status, 0) << run.err;
  const Json smooth = Json::parse(run.out);
  const Json& layers = smooth["layers"];
  ASSERT_GE(layers.size(), 21u);
  EXPECT_EQ(layers[0]["top"].get<double>(), 0);
  for (std::size_t i = 1; i < layers.size(); ++i) EXPECT_GT(layers[i]["top"].get<double>(), layers[i - 1]["top"].get<double>());
  // The deepest boundary at the longest spacing.
  EXPECT_NEAR(layers.back()["top"].get<double>(), 1580.0, 1e-9);
  EXPECT_TRUE(smooth["chi_squared"].is_null());
  EXPECT_EQ(smooth["regularisation_choice"], "l_curve_corner");
  ASSERT_EQ(smooth["calculated"].size(), static_cast<std::size_t>(kExampleCount));
  double sum = 0;
  for (int k = 0; k < kExampleCount; ++k)
    sum += std::pow(smooth["calculated"][static_cast<std::size_t>(k)].get<double>() / ExampleResistivity(k + 1) - 1, 2);
  EXPECT_NEAR(smooth["rms_percent"].get<double>(), 100 * std::sqrt(sum / kExampleCount), 1e-9);
}

TEST(SmoothCommand, PrintsTheDepthOfInvestigationAndEachLayersIndex) {
  const Json smooth = Json::parse(RunCli({"smooth", "--json", "-"}, kExample).out);
  const double doi = smooth["doi_m"].get<double>();
  EXPECT_EQ(smooth["depth_of_investigation"]["doi_m"].get<double>(), doi);
  EXPECT_FALSE(smooth["depth_of_investigation"]["below_model"].get<bool>());
  // Within the reach of the spacings (5 to 1580 m), not at either end.
  EXPECT_GT(doi, 100);
  EXPECT_LT(doi, 1580);
  // The index is low in the layers the data see and high below the depth.
  const Json& layers = smooth["layers"];
  for (const Json& layer : layers) {
    const double index = layer["doi_index"].get<double>();
    EXPECT_GE(index, 0);
    if (layer["top"].get<double>() >= 2 * doi) EXPECT_GT(index, 0.1) << layer.dump();
  }
  // The index profile of the two fits' own layers, which reach below the
  // smooth model's: users may apply their own threshold to it. Below the
  // depth it stays above the threshold stated.
  const Json& depth = smooth["depth_of_investigation"];
  EXPECT_EQ(depth["threshold"].get<double>(), 0.3);
  EXPECT_GT(depth["index_scale"].get<double>(), 0);
  EXPECT_GE(depth["near_surface_m"].get<double>(), 0);
  EXPECT_LE(depth["near_surface_m"].get<double>(), 5.0);
  const Json& profile = depth["profile"];
  ASSERT_GE(profile.size(), layers.size());
  EXPECT_GT(profile.back()["depth"].get<double>(), 3160.0);
  for (std::size_t i = 1; i < profile.size(); ++i) {
    EXPECT_GT(profile[i]["depth"].get<double>(), profile[i - 1]["depth"].get<double>());
    EXPECT_GT(profile[i]["top"].get<double>(), profile[i - 1]["top"].get<double>());
    if (profile[i]["depth"].get<double>() > doi) EXPECT_GT(profile[i]["index"].get<double>(), 0.3) << i;
  }
  const CliRun table = RunCli({"smooth", "-"}, kExample);
  EXPECT_NE(table.out.find("DOI index"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("\nDepth of investigation "), std::string::npos) << table.out;
  EXPECT_NE(table.out.find(" m (below it the DOI index stays above 0.3; references "), std::string::npos) << table.out;
}

// A steep resistive top above the shortest spacing (3000 ohm.m in the top
// 1.5 m, spacings from 5 m) is poorly resolved on its own, said apart from
// the depth of investigation.
TEST(SmoothCommand, SaysWhereTheTopAboveTheShortestSpacingIsPoorlyResolved) {
  // Noise-free, six to a decade from 5 m to 1 km.
  const TLayerModel earth = test::Model({3000, 30, 300}, {1.5, 30});
  std::string text = "AB/2 (m),rho_a (ohm.m)\n";
  for (int i = 0; i <= 14; ++i) {
    const double ab2 = 5 * std::pow(10.0, i / 6.0);
    text += FormatAllDigits(ab2) + "," + FormatAllDigits(ApparentResistivity(earth, ab2, ForwardEngine::Accurate)) + "\n";
  }
  const CliRun run = RunCli({"smooth", "--error", "3", "--json", "-"}, text);
  ASSERT_EQ(run.status, 0) << run.err;
  const Json depth = Json::parse(run.out)["depth_of_investigation"];
  const double nearSurface = depth["near_surface_m"].get<double>();
  EXPECT_GT(nearSurface, 1.5);
  EXPECT_LE(nearSurface, 5);
  EXPECT_GT(depth["doi_m"].get<double>(), 10 * nearSurface);
  const CliRun table = RunCli({"smooth", "--error", "3", "-"}, text);
  EXPECT_NE(table.out.find("\nPoorly resolved near the surface: above "), std::string::npos) << table.out;
  EXPECT_NE(table.out.find(" m (above the shortest spacing)\n"), std::string::npos) << table.out;
}

TEST(SmoothCommand, WithTheDataErrorShowsTheSmoothestModelThatExplainsThem) {
  const Json smooth = Json::parse(RunCli({"smooth", "--error", "1", "--json", "-"}, kExample).out);
  EXPECT_EQ(smooth["regularisation_choice"], "discrepancy");
  EXPECT_LE(smooth["chi_squared"].get<double>(), 1);
  EXPECT_GT(smooth["chi_squared"].get<double>(), 0.8);
}

TEST(SmoothCommand, SaysWhenTheDataScatterMoreThanTheirError) {
  // The example is written to two decimals from a three-layer earth the thin
  // layers cannot follow to 0.01 %.
  const CliRun run = RunCli({"smooth", "--error", "0.01", "-"}, kExample);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\nWarning: chi^2 cannot reach 1 at this error: the data scatter more than 0.01 %\n"),
            std::string::npos)
      << run.out;
  const Json smooth = Json::parse(RunCli({"smooth", "--error", "0.01", "--json", "-"}, kExample).out);
  EXPECT_TRUE(smooth["error_below_scatter"].get<bool>());
  EXPECT_FALSE(Json::parse(RunCli({"smooth", "--error", "1", "--json", "-"}, kExample).out)["error_below_scatter"]
                   .get<bool>());
}

TEST(SmoothCommand, TableListsTheLayersAndTheMisfit) {
  const CliRun run = RunCli({"smooth", "-"}, kExample);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = SplitTextLines(run.out);
  ASSERT_GT(lines.size(), 22u);
  EXPECT_NE(lines[0].find("Top (m)"), std::string::npos);
  EXPECT_NE(lines[0].find("Resistivity (ohm.m)"), std::string::npos);
  EXPECT_NE(run.out.find("\nRMS "), std::string::npos);
  EXPECT_NE(run.out.find("(L-curve corner)"), std::string::npos);
  EXPECT_NE(run.out.find(", accurate forward model, roughness"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace kestrava
