// calc must print what the window's Calculate writes into its data area, byte
// for byte, and nothing at all when it fails.
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "data/data_text.h"
#include "data/example_data.h"
#include "data/text_lines.h"
#include "example_calculated_text.h"
#include "fake_window.h"
#include "commands/calculate_command.h"

namespace kestrava {

namespace {

const std::vector<std::string> kDefaultModel = {"calc", "--model", "50,10,80/9,45", "-"};

std::string ExampleDataText() { return JoinTextLines(FormatDataText(ExampleSoundingData())); }

std::string ExampleAsCsv() {
  std::string csv = "# the built-in example\nrhoa;AB2\n";
  for (int point = 1; point <= kExampleCount; ++point)
    csv += std::to_string(ExampleResistivity(point)) + ";" + std::to_string(ExampleAB2(point)) + "\n";
  return csv;
}

TEST(CalcCommand, PrintsTheLinesTheWindowsCalculateWrites) {
  FakeWindow window;
  TLayerModel model = DefaultLayerModel();
  TSoundingData data = ExampleSoundingData();
  RunCalculate(window, window, window, window, window, model, data);

  const CliRun run = RunCli(kDefaultModel, ExampleDataText());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, JoinTextLines(window.state.memo));
  EXPECT_EQ(run.out, JoinTextLines(kExampleCalculated));
}

TEST(CalcCommand, ReadsTheSameSoundingFromATable) {
  // std::to_string writes six decimals: the example's values exactly.
  EXPECT_EQ(RunCli(kDefaultModel, ExampleAsCsv()).out, JoinTextLines(kExampleCalculated));
}

TEST(CalcCommand, CountZeroPrintsTheCountLineOnly) {
  const CliRun run = RunCli(kDefaultModel, "0\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "0\n");
}

TEST(CalcCommand, OneLayerAndSevenLayerModels) {
  const CliRun one = RunCli({"calc", "--model", "100", "-"}, "1\n10 1 0\n");
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(SplitTextLines(one.out).size(), 2u);
  const CliRun seven = RunCli({"calc", "--model", "10,20,30,40,50,60,70/1,2,3,4,5,6", "-"}, "1\n10 1 0\n");
  EXPECT_EQ(seven.status, 0) << seven.err;
  EXPECT_EQ(SplitTextLines(seven.out).size(), 2u);
}

struct Refusal {
  const char* name;
  std::vector<std::string> args;
  const char* input;
  const char* message;  // what stderr must contain
};

const Refusal kRefusals[] = {
    {"AB/2 of zero", kDefaultModel, "2\n5 49 0\n0 40 0\n",
     "kestrava-cli: Division by zero while calculating point 2 (AB/2 = 0)\n"},
    {"bad data line", kDefaultModel, "2\n5 49 0\n10 x 0\n", "kestrava-cli: <stdin>:3: Error reading rho_app\n"},
    {"too few lines", kDefaultModel, "3\n5 49 0\n", "<stdin>:1: Number of lines different from number of data"},
    {"no such file", {"calc", "--model", "50", "/nonexistent/sounding.txt"}, "",
     "kestrava-cli: /nonexistent/sounding.txt: cannot be opened\n"},
    {"missing thickness", {"calc", "--model", "50,10,80/9", "-"}, "0\n",
     "--model: 3 layers need 2 thicknesses (the half-space has none), 1 given"},
    {"eight layers", {"calc", "--model", "1,2,3,4,5,6,7,8/1,2,3,4,5,6,7", "-"}, "0\n",
     "1 to 7 resistivities are needed, 8 given"},
    {"decimal comma in the model", {"calc", "--model", "50;5/9", "-"}, "0\n",
     "resistivity 1 \"50;5\" is not a number"},
    {"bad thickness", {"calc", "--model", "50,10/9m", "-"}, "0\n", "thickness 1 \"9m\" is not a number"},
    {"two slashes", {"calc", "--model", "50,10/9/1", "-"}, "0\n", "more than one '/'"},
    {"no model", {"calc", "-"}, "0\n", "--model is required"},
    {"no file", {"calc", "--model", "50"}, "0\n", "FILE is required"},
    {"no command", {}, "", "A subcommand is required"},
    {"extra argument", {"calc", "--model", "50", "-", "more.txt"}, "0\n", "more.txt"},
    {"one layer with a thickness", {"calc", "--model", "50/9", "-"}, "0\n", "1 layer needs 0 thicknesses"},
    {"negative resistivity", {"calc", "--model", "50,-5,80/9,45", "-"}, "0\n",
     "resistivity of layer 2 must be above 0, \"-5\" given"},
    {"zero resistivity", {"calc", "--model", "0", "-"}, "0\n", "resistivity of layer 1 must be above 0, \"0\" given"},
    {"zero thickness", {"calc", "--model", "50,10,80/9,0e3", "-"}, "0\n",
     "thickness of layer 2 must be above 0, \"0e3\" given"},
    {"a word before a negative value", {"calc", "--model", "-50,10,80/x,45", "-"}, "0\n",
     "thickness 1 \"x\" is not a number"},
};

class CalcRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(CalcRefusal, PrintsTheReasonAndNothingOnStandardOutput) {
  const CliRun run = RunCli(GetParam().args, GetParam().input);
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Inputs, CalcRefusal, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// An input without end (a device, a pipe that never closes) is read only up
// to what any sounding could fill.
TEST(CalcRefusal, AnEndlessInputIsRefusedOnceItPassesTheLargestSounding) {
  const CliRun run = RunCli({"calc", "--model", "50,10,80/9,45", "/dev/zero"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kestrava-cli: /dev/zero: cannot be read: it goes on past the 64.0 MiB any sounding file is read "
                     "to\n");
}

// An output that takes nothing: every write fails.
class RefusingBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(CalcRefusal, AResultThatCannotBeWrittenIsAFailure) {
  RefusingBuffer refusing;
  std::ostream out(&refusing);
  std::istringstream in(ExampleDataText());
  std::ostringstream err;
  EXPECT_EQ(RunKestravaCli({"kestrava-cli", "calc", "--model", "50,10,80/9,45", "-"}, in, out, err), 1);
  EXPECT_TRUE(err.str().starts_with("kestrava-cli: standard output: cannot be written")) << err.str();
}

TEST(CalcRefusal, ArgumentMistakesComeWithTheUsage) {
  const CliRun run = RunCli({"calc", "--model", "50,10/9/1", "-"}, "0\n");
  EXPECT_NE(run.err.find("Usage: kestrava-cli calc [OPTIONS] FILE"), std::string::npos) << run.err;
}

}  // namespace

}  // namespace kestrava
