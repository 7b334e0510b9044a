// Every command reads its FILE through the one sounding reader, takes
// --array for the data text, and names the input and the line of a refusal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_runner.h"
#include "data/text_lines.h"

namespace kestrava {

namespace {

const std::vector<std::vector<std::string>> kCommands = {
    {"calc", "--model", "50,10,80/9,45"},
    {"fit", "--layers", "2"},
    {"layers"},
    {"equivalence", "--layers", "2"},
};

std::vector<std::string> With(std::vector<std::string> command, std::vector<std::string> more) {
  command.insert(command.end(), more.begin(), more.end());
  return command;
}

TEST(SoundingInput, EveryCommandRefusesWhatTheReaderRefusesNamingTheInputAndLine) {
  for (const std::vector<std::string>& command : kCommands) {
    SCOPED_TRACE(command.front());
    const CliRun table = RunCli(With(command, {"-"}), "# logger\nAB/2 (m);rho_a\n5;49,2\n10;n/a\n");
    EXPECT_NE(table.status, 0);
    EXPECT_EQ(table.out, "");
    EXPECT_EQ(table.err, "kestrava-cli: <stdin>:4: the rhoa column holds 'n/a', expected a number above 0\n");

    const CliRun wenner = RunCli(With(command, {"--array", "wenner", "-"}), "2\n5 49 0\n0 44 0\n");
    EXPECT_EQ(wenner.err, "kestrava-cli: <stdin>:3: the a column holds '0', expected a number above 0\n");

    const CliRun disagreeing = RunCli(With(command, {"--array", "schlumberger", "-"}), "a,rhoa\n5,49\n");
    EXPECT_EQ(disagreeing.err,
              "kestrava-cli: <stdin>:1: the a column makes this a Wenner sounding; expected a Schlumberger "
              "sounding, as asked for\n");
  }
}

TEST(SoundingInput, WennerDataTextStoresAB2AsOneAndAHalfSpacings) {
  const CliRun wenner =
      RunCli({"calc", "--model", "50,10,80/9,45", "--array", "Wenner", "-"}, "2\n2 49 0\n10 44 0\n");
  ASSERT_EQ(wenner.status, 0) << wenner.err;
  const std::vector<std::string> lines = SplitTextLines(wenner.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].substr(0, 19), "      3.0     49.00");
  EXPECT_EQ(lines[2].substr(0, 19), "     15.0     44.00");
}

TEST(SoundingInput, AnUnknownArrayIsAnArgumentMistake) {
  const CliRun run = RunCli({"layers", "--array", "dipole", "-"}, "0\n");
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("--array: dipole not in {schlumberger,wenner}"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Usage: kestrava-cli layers [OPTIONS] FILE"), std::string::npos) << run.err;
}

}  // namespace

}  // namespace kestrava
