// kestrava-cli posterior: the fields its JSON promises and its table.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "cli_runner.h"
#include "data/data_text.h"
#include "data/example_data.h"
#include "data/text_lines.h"

namespace kestrava {
namespace {

using Json = nlohmann::json;

const std::string kExample = JoinTextLines(FormatDataText(ExampleSoundingData()));

TEST(PosteriorCommand, JsonHasEveryPromisedField) {
  const CliRun run =
      RunCli({"posterior", "--json", "--seconds", "0.5", "--chains", "2", "--seed", "5", "--max-layers", "4", "-"},
             kExample);
  ASSERT_EQ(run.status, 0) << run.err;
  const Json posterior = Json::parse(run.out);
  ASSERT_EQ(posterior["layer_count"].size(), 4u);
  double total = 0;
  for (const Json& count : posterior["layer_count"]) total += count["probability"].get<double>();
  EXPECT_NEAR(total, 1, 1e-9);
  EXPECT_EQ(posterior["layer_count"][0]["layers"], 1);
  const std::size_t cells = posterior["depth_m"].size();
  ASSERT_GT(cells, 10u);
  for (const char* perDepth :
       {"resistivity_p05", "resistivity_p50", "resistivity_p95", "resistivity_mean", "interface_probability"})
    EXPECT_EQ(posterior[perDepth].size(), cells) << perDepth;
  for (std::size_t c = 0; c < cells; ++c) {
    EXPECT_LE(posterior["resistivity_p05"][c].get<double>(), posterior["resistivity_p50"][c].get<double>());
    EXPECT_LE(posterior["resistivity_p50"][c].get<double>(), posterior["resistivity_p95"][c].get<double>());
  }
  // Half a second of two chains ends at the time limit.
  EXPECT_EQ(posterior["stopped_by"], "time");
  EXPECT_FALSE(posterior["converged"].get<bool>());
  EXPECT_TRUE(posterior["r_hat"].is_number() || posterior["r_hat"].is_null());
  EXPECT_TRUE(posterior["ess"].is_number());
  EXPECT_GT(posterior["samples"].get<long long>(), 0);
  EXPECT_GT(posterior["seconds"].get<double>(), 0);
  for (const char* move : {"birth", "death", "interface", "resistivity", "equivalence", "noise", "swap"})
    EXPECT_TRUE(posterior["acceptance"][move].is_number()) << move;
  EXPECT_EQ(posterior["chains"], 2);
  EXPECT_EQ(posterior["seed"], 5);
}

TEST(PosteriorCommand, RefusesOptionsOutOfRange) {
  const struct {
    const char* name;
    std::vector<std::string> args;
  } cases[] = {
      {"no time", {"posterior", "--seconds", "0", "-"}},
      {"no chain", {"posterior", "--chains", "0", "-"}},
      {"too many layers", {"posterior", "--max-layers", "21", "-"}},
      {"no layer", {"posterior", "--max-layers", "0", "-"}},
  };
  for (const auto& c : cases) {
    const CliRun run = RunCli(c.args, kExample);
    EXPECT_NE(run.status, 0) << c.name;
    EXPECT_TRUE(run.out.empty()) << c.name;
  }
}

TEST(PosteriorCommand, TableSaysHowTheRunEnded) {
  const CliRun run = RunCli({"posterior", "--seconds", "0.3", "--chains", "1", "--max-layers", "3", "-"}, kExample);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("stopped at the time limit before converging"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Layers  Probability"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Acceptance: birth "), std::string::npos) << run.out;
}

}  // namespace
}  // namespace kestrava
