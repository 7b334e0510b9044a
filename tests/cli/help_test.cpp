// Users compare the RMS % with other tools' figures, so every command's help
// says how it is defined; the fitting commands also state their default bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/help_texts.h"
#include "cli_runner.h"

namespace kestrava {

namespace {

const std::string kRms = "RMS % = 100 * sqrt(mean(((calc - meas) / meas)^2))";
const std::string kBounds =
    "resistivities within [min rhoa / 100, max rhoa * 100], thicknesses within [min AB/2 / 10, max AB/2]";

struct HelpCase {
  std::vector<std::string> args;
  bool statesBounds;
};

const HelpCase kHelpCases[] = {
    {{"--help"}, false},
    {{"calc", "--help"}, false},
    {{"fit", "--help"}, true},
    {{"layers", "--help"}, true},
    {{"equivalence", "--help"}, true},
};

TEST(Help, EveryCommandDefinesTheRmsAndTheFitsStateTheirBounds) {
  for (const HelpCase& c : kHelpCases) {
    const std::string command = c.args.front();
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.status, 0) << command;
    EXPECT_EQ(run.err, "") << command;
    EXPECT_NE(run.out.find(kRms), std::string::npos) << command << ":\n" << run.out;
    if (c.statesBounds) {
      EXPECT_NE(run.out.find(kBounds), std::string::npos) << command << ":\n" << run.out;
    }
  }
}

TEST(Help, HelpOfACommandShowsItsOwnUsage) {
  EXPECT_NE(RunCli({"calc", "--help"}).out.find("Usage: kestrava-cli calc [OPTIONS] FILE"), std::string::npos);
}

}  // namespace

}  // namespace kestrava
