// Users compare the RMS % with other tools' figures, so every command's help
// says how it is defined; the fitting commands also state their default bounds.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cli/help_texts.h"
#include "cli_runner.h"
#include "help_lines.h"
#include "data/data_text.h"
#include "data/example_data.h"
#include "data/text_lines.h"
#include "files/project_file.h"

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
    {{"smooth", "--help"}, false},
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

// The program's help is a list to choose from: one short line per command.
// What a command does in full stays in its own help.
TEST(Help, TheProgramListsEachCommandOnOneLineAndTheCommandGivesTheDetails) {
  const std::string help = RunCli({"--help"}).out;
  EXPECT_EQ(test::ListedCommands(help),
            (std::vector<std::string>{"calc", "fit", "layers", "equivalence", "smooth", "posterior", "profile"}));
  EXPECT_NE(RunCli({"layers", "--help"}).out.find("Bayesian information criterion"), std::string::npos);
  EXPECT_EQ(help.find("Bayesian information criterion"), std::string::npos);
}

// Every "--option" a command's help mentions, in its option list or its text.
std::set<std::string> AdvertisedOptions(const std::string& command) {
  const std::string help = RunCli({command, "--help"}).out;
  std::set<std::string> options;
  const std::regex option("--[a-z][a-z-]*");
  for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it)
    options.insert(it->str());
  return options;
}

// A run of each command with each option it offers, on the example.
const std::map<std::string, std::map<std::string, std::vector<std::string>>> kOptionUses = {
    {"calc",
     {{"--help", {"calc", "--help"}}, {"--model", {"calc", "--model", "50,10,80/9,45", "-"}},
      {"--array", {"calc", "--model", "50,10,80/9,45", "--array", "wenner", "-"}},
      {"--station", {"calc", "--model", "50,10,80/9,45", "--station", "sounding 1", "-"}},
      {"--sheet", {"calc", "--model", "50,10,80/9,45", "--sheet", "Data", "-"}},
      {"--filter", {"calc", "--model", "50,10,80/9,45", "--filter", "accurate", "-"}}}},
    {"fit",
     {{"--help", {"fit", "--help"}},
      {"--model", {"fit", "--model", "50,10,80/9,45", "-"}},
      {"--layers", {"fit", "--layers", "2", "-"}},
      {"--fix", {"fit", "--model", "50,10,80/9,45", "--fix", "rho2", "-"}},
      {"--min", {"fit", "--layers", "3", "--min", "h1=2", "-"}},
      {"--max", {"fit", "--layers", "3", "--max", "rho3=500", "-"}},
      {"--json", {"fit", "--layers", "2", "--json", "-"}},
      {"--quiet", {"fit", "--layers", "2", "--quiet", "-"}},
      {"--error", {"fit", "--layers", "2", "--error", "3", "-"}},
      {"--drop", {"fit", "--layers", "2", "--drop", "3,7", "-"}},
      {"--robust", {"fit", "--layers", "2", "--robust", "-"}},
      {"--shift-segments", {"fit", "--layers", "2", "--shift-segments", "-"}},
      {"--array", {"fit", "--layers", "2", "--array", "schlumberger", "-"}},
      {"--station", {"fit", "--layers", "2", "--station", "sounding 1", "-"}},
      {"--sheet", {"fit", "--layers", "2", "--sheet", "Data", "-"}},
      {"--filter", {"fit", "--layers", "2", "--filter", "70", "-"}},
      {"--ip", {"fit", "--layers", "2", "--ip", "-"}},
      {"--ip-error", {"fit", "--layers", "2", "--ip", "--ip-error", "2", "-"}}}},
    {"layers",
     {{"--help", {"layers", "--help"}},
      {"--min", {"layers", "--min", "h1=2", "-"}},
      {"--max", {"layers", "--max", "rho3=500", "-"}},
      {"--json", {"layers", "--json", "-"}},
      {"--quiet", {"layers", "--quiet", "-"}},
      {"--error", {"layers", "--error", "3", "-"}},
      {"--drop", {"layers", "--drop", "1", "-"}},
      {"--array", {"layers", "--array", "schlumberger", "-"}},
      {"--station", {"layers", "--station", "sounding 1", "-"}},
      {"--sheet", {"layers", "--sheet", "Data", "-"}},
      {"--filter", {"layers", "--filter", "70", "-"}}}},
    {"equivalence",
     {{"--help", {"equivalence", "--help"}},
      {"--model", {"equivalence", "--model", "50,10,80/9,45", "-"}},
      {"--layers", {"equivalence", "--layers", "2", "-"}},
      {"--fix", {"equivalence", "--model", "50,10,80/9,45", "--fix", "rho3", "-"}},
      {"--min", {"equivalence", "--layers", "2", "--min", "h1=2", "-"}},
      {"--max", {"equivalence", "--layers", "2", "--max", "rho2=500", "-"}},
      {"--json", {"equivalence", "--layers", "2", "--json", "-"}},
      {"--tolerance", {"equivalence", "--layers", "2", "--tolerance", "1.1", "-"}},
      {"--quiet", {"equivalence", "--layers", "2", "--quiet", "-"}},
      {"--error", {"equivalence", "--layers", "2", "--error", "3", "-"}},
      {"--filter", {"equivalence", "--layers", "2", "--filter", "70", "-"}},
      {"--drop", {"equivalence", "--layers", "2", "--drop", "2", "-"}},
      {"--robust", {"equivalence", "--layers", "2", "--robust", "-"}},
      {"--shift-segments", {"equivalence", "--layers", "2", "--shift-segments", "-"}},
      {"--array", {"equivalence", "--layers", "2", "--array", "schlumberger", "-"}},
      {"--station", {"equivalence", "--layers", "2", "--station", "sounding 1", "-"}},
      {"--sheet", {"equivalence", "--layers", "2", "--sheet", "Data", "-"}}}},
    {"posterior",
     {{"--help", {"posterior", "--help"}},
      {"--json", {"posterior", "--seconds", "0.2", "--json", "-"}},
      {"--seconds", {"posterior", "--seconds", "0.2", "-"}},
      {"--chains", {"posterior", "--seconds", "0.2", "--chains", "1", "-"}},
      {"--seed", {"posterior", "--seconds", "0.2", "--seed", "3", "-"}},
      {"--max-layers", {"posterior", "--seconds", "0.2", "--max-layers", "3", "-"}},
      {"--quiet", {"posterior", "--seconds", "0.2", "--quiet", "-"}},
      {"--error", {"posterior", "--seconds", "0.2", "--error", "3", "-"}},
      {"--drop", {"posterior", "--seconds", "0.2", "--drop", "4", "-"}},
      {"--array", {"posterior", "--seconds", "0.2", "--array", "schlumberger", "-"}},
      {"--station", {"posterior", "--seconds", "0.2", "--station", "sounding 1", "-"}},
      {"--sheet", {"posterior", "--seconds", "0.2", "--sheet", "Data", "-"}}}},
    {"smooth",
     {{"--help", {"smooth", "--help"}},
      {"--json", {"smooth", "--json", "-"}},
      {"--quiet", {"smooth", "--quiet", "-"}},
      {"--error", {"smooth", "--error", "3", "-"}},
      {"--drop", {"smooth", "--drop", "4", "-"}},
      {"--array", {"smooth", "--array", "schlumberger", "-"}},
      {"--station", {"smooth", "--station", "sounding 1", "-"}},
      {"--sheet", {"smooth", "--sheet", "Data", "-"}}}},
};

// The example with a chargeability column, as a project, for the options
// that need one (--ip refuses data without it).
std::string ChargeabilityExample() {
  ProjectSounding project;
  project.data = ExampleSoundingData();
  project.data.SetChargeability(std::vector<double>(static_cast<std::size_t>(project.data.Count()) + 1, 20.0));
  project.layerTable = {3, {"50", "10", "80"}, {"9", "45", "99999"}};
  return ProjectFileText(project);
}

TEST(Help, EveryOptionACommandsHelpOffersIsAccepted) {
  const std::string example = JoinTextLines(FormatDataText(ExampleSoundingData()));
  const std::string chargeability = ChargeabilityExample();
  for (const auto& [command, uses] : kOptionUses) {
    for (const std::string& option : AdvertisedOptions(command)) {
      SCOPED_TRACE(command + " " + option);
      const auto use = uses.find(option);
      ASSERT_NE(use, uses.end()) << "offered, but not tried here";
      const CliRun run = RunCli(use->second, option.starts_with("--ip") ? chargeability : example);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
    }
  }
}

}  // namespace

}  // namespace kestrava
