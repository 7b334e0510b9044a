// kestrava-cli smooth: the smooth model as a table and as JSON.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "data/data_text.h"
#include "data/example_data.h"
#include "data/text_lines.h"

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
  EXPECT_NEAR(layers.back()["top"].get<double>(), ExampleAB2(kExampleCount), 1e-9);
  EXPECT_TRUE(smooth["chi_squared"].is_null());
  EXPECT_EQ(smooth["regularisation_choice"], "l_curve_corner");
  ASSERT_EQ(smooth["calculated"].size(), static_cast<std::size_t>(kExampleCount));
  double sum = 0;
  for (int k = 0; k < kExampleCount; ++k)
    sum += std::pow(smooth["calculated"][static_cast<std::size_t>(k)].get<double>() / ExampleResistivity(k + 1) - 1, 2);
  EXPECT_NEAR(smooth["rms_percent"].get<double>(), 100 * std::sqrt(sum / kExampleCount), 1e-9);
}

TEST(SmoothCommand, WithTheDataErrorShowsTheSmoothestModelThatExplainsThem) {
  const Json smooth = Json::parse(RunCli({"smooth", "--error", "1", "--json", "-"}, kExample).out);
  EXPECT_EQ(smooth["regularisation_choice"], "discrepancy");
  EXPECT_LE(smooth["chi_squared"].get<double>(), 1);
  EXPECT_GT(smooth["chi_squared"].get<double>(), 0.8);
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
}

}  // namespace
}  // namespace kestrava
