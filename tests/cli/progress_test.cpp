// Progress of the long commands: shown on a terminal unless --quiet, never
// elsewhere, and gone from the line before the result is printed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/cli_program.h"
#include "cli/command_progress.h"
#include "data/data_text.h"
#include "data/example_data.h"
#include "data/text_lines.h"

namespace kestrava {
namespace {

const std::string kExample = JoinTextLines(FormatDataText(ExampleSoundingData()));

TEST(Progress, IsShownOnATerminalUnlessQuiet) {
  EXPECT_TRUE(ShowsProgress(true, false));
  EXPECT_FALSE(ShowsProgress(true, true));
  EXPECT_FALSE(ShowsProgress(false, false));
  EXPECT_FALSE(ShowsProgress(false, true));
}

TEST(Progress, RewritesOneLineAndClearsItAtTheEnd) {
  std::ostringstream err;
  {
    CommandProgress progress(err, true);
    const JobControl& control = progress.Control("layer scan");
    control.progress(3, 3);
  }
  EXPECT_EQ(err.str(), "\r\x1b[Klayer scan…\r\x1b[Klayer scan: 3/3\r\x1b[K");
  std::ostringstream none;
  {
    CommandProgress progress(none, false);
    const JobControl& control = progress.Control("layer scan");
    EXPECT_FALSE(control.progress);
  }
  EXPECT_EQ(none.str(), "");
}

struct CliResult {
  int status;
  std::string out;
  std::string err;
};

CliResult RunWithTerminal(std::vector<std::string> args, bool terminal) {
  args.insert(args.begin(), "kestrava-cli");
  std::istringstream in(kExample);
  std::ostringstream out, err;
  const int status = RunKestravaCli(args, in, out, err, CliSetup{terminal, {}});
  return {status, out.str(), err.str()};
}

// Every long command, on a terminal and not, with and without --quiet: the
// result is the same, the progress shows only on a terminal without --quiet.
TEST(Progress, OfEveryLongCommandShowsOnlyOnATerminal) {
  const std::vector<std::pair<std::vector<std::string>, const char*>> commands = {
      {{"layers", "-"}, "layer scan: "},
      {{"fit", "--layers", "3", "-"}, "automatic starts: "},
      {{"equivalence", "--layers", "2", "-"}, "equivalence ranges: "},
      {{"smooth", "-"}, "smooth model: "},
  };
  for (const auto& [args, shown] : commands) {
    SCOPED_TRACE(args.front());
    const CliResult plain = RunWithTerminal(args, false);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err, "");
    const CliResult terminal = RunWithTerminal(args, true);
    EXPECT_EQ(terminal.out, plain.out);
    EXPECT_NE(terminal.err.find(shown), std::string::npos) << terminal.err;
    EXPECT_TRUE(terminal.err.ends_with("\r\x1b[K")) << terminal.err;
    std::vector<std::string> quiet = args;
    quiet.insert(quiet.begin() + 1, "--quiet");
    const CliResult silenced = RunWithTerminal(quiet, true);
    EXPECT_EQ(silenced.out, plain.out);
    EXPECT_EQ(silenced.err, "");
  }
}

}  // namespace
}  // namespace kestrava
