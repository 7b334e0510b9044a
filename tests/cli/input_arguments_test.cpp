// Every command reads its FILE through the one sounding reader, takes
// --array for the data text, and names the input and the line of a refusal.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "data/text_lines.h"
#include "data/sounding_file.h"
#include "files/project_file.h"

namespace kestrava {

namespace {

const std::vector<std::vector<std::string>> kCommands = {
    {"calc", "--model", "50,10,80/9,45"},
    {"fit", "--layers", "2"},
    {"layers"},
    {"equivalence", "--layers", "2"},
};

TSoundingData RunCliData(const std::string& table) { return ParseSoundingFile(table).data; }

std::vector<std::string> With(std::vector<std::string> command, std::vector<std::string> more) {
  command.insert(command.end(), more.begin(), more.end());
  return command;
}

std::string WorkbookFixture(const std::string& name) {
  std::ifstream file(std::string(KESTRAVA_WORKBOOKS) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(SoundingInput, EveryCommandReadsAWorkbooksSheetAndSaysWhichItRead) {
  const std::string book = WorkbookFixture("sounding.xlsx");
  ASSERT_FALSE(book.empty());
  for (const std::vector<std::string>& command : kCommands) {
    SCOPED_TRACE(command.front());
    const CliRun first = RunCli(With(command, {"-"}), book);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(first.err.starts_with("kestrava-cli: <stdin>: read the Excel workbook (.xlsx), sheet 'VES 7' (1 of 2)\n"))
        << first.err;
    const CliRun missing = RunCli(With(command, {"--sheet", "Nope", "-"}), book);
    EXPECT_NE(missing.status, 0);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "kestrava-cli: <stdin>: the workbook has no sheet 'Nope'; its sheets are 'VES 7', 'Wenner'\n");
  }
  // The sheet's row is the line of a refusal.
  const CliRun refused = RunCli({"calc", "--model", "50,10,80/9,45", "-"}, WorkbookFixture("text-in-rhoa.xlsx"));
  EXPECT_EQ(refused.err,
            "kestrava-cli: <stdin>: read the Excel workbook (.xlsx), sheet 'Data' (1 of 1)\n"
            "kestrava-cli: <stdin>:4: the rhoa column holds '#DIV/0!', expected a number above 0\n");
  const CliRun wenner = RunCli({"calc", "--model", "50,10,80/9,45", "--sheet", "Wenner", "-"}, book);
  EXPECT_EQ(wenner.status, 0) << wenner.err;
}

TEST(SoundingInput, EveryCommandRefusesWhatTheReaderRefusesNamingTheInputAndLine) {
  for (const std::vector<std::string>& command : kCommands) {
    SCOPED_TRACE(command.front());
    const CliRun table = RunCli(With(command, {"-"}), "# logger\nAB/2 (m);rho_a\n5;49,2\n10;n/a\n");
    EXPECT_NE(table.status, 0);
    EXPECT_EQ(table.out, "");
    EXPECT_EQ(table.err, "kestrava-cli: <stdin>:4: the rhoa column holds 'n/a', expected a number above 0\n");

    const CliRun wenner = RunCli(With(command, {"--array", "wenner", "-"}), "2\n5 49 0\n0 44 0\n");
    EXPECT_EQ(wenner.err, "kestrava-cli: <stdin>:3: point 2: the a column holds '0', expected a number above 0\n");

    // What would compute as inf or nan, or divide by an AB/2 of 0, is refused
    // naming the point or the option.
    const CliRun zero = RunCli(With(command, {"-"}), "2\n5 49 0\n0 44 0\n");
    EXPECT_EQ(zero.err, "kestrava-cli: <stdin>:3: point 2: the AB/2 column holds '0', expected a number above 0\n");
    const CliRun huge = RunCli(With(command, {"-"}), "ab2,rhoa\n5,1e308\n10,40\n");
    EXPECT_EQ(huge.err,
              "kestrava-cli: <stdin>:2: the rhoa column holds '1e308', expected a number from 1e-12 to 1e12\n");
    const CliRun counted = RunCli(With(command, {"-"}), "1\n5 49 0\n10 44 0\n");
    EXPECT_EQ(counted.err,
              "kestrava-cli: <stdin>:1: Number of lines different from number of data (1 announced, 2 data lines "
              "follow)\n");
    const CliRun empty = RunCli(With(command, {"-"}), "ab2;rhoa\n");
    EXPECT_EQ(empty.err,
              "kestrava-cli: <stdin>:1: the header names the columns, but no row of values follows; expected at "
              "least one point\n");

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

TEST(SoundingInput, UnitsAreConvertedAndSaidOnStandardError) {
  const CliRun feet = RunCli({"calc", "--model", "50,10,80/9,45", "-"}, "AB/2 (ft);rhoa (ohm.m)\n10;49,2\n");
  ASSERT_EQ(feet.status, 0) << feet.err;
  EXPECT_EQ(feet.err, "kestrava-cli: <stdin>: AB/2 read in feet, converted to metres\n");
  EXPECT_EQ(SplitTextLines(feet.out)[1].substr(0, 19), "    3.048     49.20");
}

TEST(SoundingInput, ATableWithDecimalCommasIsReadAsMeant) {
  const CliRun run = RunCli({"calc", "--model", "50,10,80/9,45", "-"}, "2\n3\t48,23\t0\n10\t40,5\t0\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(SplitTextLines(run.out)[1].substr(0, 19), "      3.0     48.23");
}

// A project is read wherever a sounding is, whatever its name: its data set
// with MN/2, errors and array, so a command gives what it gives for the same
// data as a table.
TEST(SoundingInput, EveryCommandReadsAProjectsDataSet) {
  ProjectSounding project;
  TSoundingData data({0, 2, 4, 4, 8, 16}, {0, 40, 35, 36.5, 30, 33});
  data.SetMN2({0, 0.5, 0.5, 1, 1, 1});
  data.SetErrorPercent({0, 3, 3, 4, 4, 4});
  project.data = data;
  project.layerTable = {3, {"50", "10", "80"}, {"9", "45", "99999"}};
  const std::string projectText = ProjectFileText(project);
  const std::string table = "ab2,mn2,rhoa,err\n2,0.5,40,3\n4,0.5,35,3\n4,1,36.5,4\n8,1,30,4\n16,1,33,4\n";
  for (std::vector<std::string> command : kCommands) {
    SCOPED_TRACE(command.front());
    if (command.front() != "calc") command.insert(command.end(), {"--json", "--quiet"});
    const CliRun fromProject = RunCli(With(command, {"-"}), projectText);
    ASSERT_EQ(fromProject.status, 0) << fromProject.err;
    EXPECT_EQ(fromProject.out, RunCli(With(command, {"-"}), table).out);
  }
  const CliRun wenner = RunCli({"layers", "--array", "wenner", "-"}, projectText);
  EXPECT_EQ(wenner.err,
            "kestrava-cli: <stdin>: the project holds a Schlumberger sounding; expected a Wenner sounding, as asked "
            "for\n");
  const CliRun broken = RunCli({"layers", "-"}, R"({"format": "kestrava-project", "version": 2})");
  EXPECT_NE(broken.status, 0);
  EXPECT_TRUE(broken.err.starts_with("kestrava-cli: <stdin>: ")) << broken.err;
}

// A command run that fails with exactly this message and prints nothing.
struct CommandRefusal {
  std::vector<std::string> args;
  std::string input;
  std::string err;
};

void ExpectRefused(std::span<const CommandRefusal> refusals) {
  for (const CommandRefusal& r : refusals) {
    SCOPED_TRACE(r.err);
    const CliRun run = RunCli(r.args, r.input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, r.err);
  }
}

// A project of several soundings: a command works on the one --station
// names, as on that sounding alone, and without it lists the stations
// rather than guess.
TEST(SoundingInput, AProjectOfSeveralSoundingsIsReadForTheStationNamed) {
  std::vector<ProjectSounding> soundings(3);
  const std::vector<std::string> tables = {"ab2,rhoa\n2,40\n4,35\n8,30\n16,33\n", "ab2,rhoa\n2,60\n4,45\n8,31\n16,24\n",
                                           "ab2,rhoa\n2,20\n4,25\n8,40\n16,70\n"};
  for (std::size_t i = 0; i < soundings.size(); ++i) {
    soundings[i].data = RunCliData(tables[i]);
    StationDetails station;
    station.name = "VES " + std::to_string(i + 1);
    soundings[i].data.SetStation(station);
    soundings[i].layerTable = {3, {"50", "10", "80"}, {"9", "45", "99999"}};
  }
  const std::string projectText = ProjectFileText(Project(soundings, 2));
  std::vector<ProjectSounding> twice = soundings;
  twice.insert(twice.end(), soundings.begin(), soundings.end());
  const std::string twiceText = ProjectFileText(Project(twice, 0));
  const std::vector<std::string> fit = {"fit", "--layers", "2", "--json", "--quiet"};
  const CliRun chosen = RunCli(With(fit, {"--station", "VES 2", "-"}), projectText);
  ASSERT_EQ(chosen.status, 0) << chosen.err;
  const CliRun alone = RunCli(With(fit, {"-"}), ProjectFileText(soundings[1]));
  ASSERT_EQ(alone.status, 0) << alone.err;
  EXPECT_EQ(chosen.out, alone.out);

  const CommandRefusal refusals[] = {
      {With(fit, {"-"}), projectText,
       "kestrava-cli: <stdin>: the project holds 3 soundings: choose one with --station NAME (stations: VES 1, VES 2, "
       "VES 3)\n"},
      {With(fit, {"--station", "VES 4", "-"}), projectText,
       "kestrava-cli: <stdin>: the project holds no sounding named 'VES 4' (stations: VES 1, VES 2, VES 3)\n"},
      {With(fit, {"--station", "VES 1", "-"}), tables[0],
       "kestrava-cli: <stdin>: the project holds no sounding named 'VES 1' (stations: sounding 1)\n"},
      // Two soundings of one name: neither is taken for the other. A long
      // list of stations is cut short.
      {With(fit, {"--station", "VES 2", "-"}), twiceText,
       "kestrava-cli: <stdin>: the project holds 2 soundings named 'VES 2': --station cannot tell them apart; give "
       "each sounding a name of its own\n"},
      {With(fit, {"-"}), twiceText,
       "kestrava-cli: <stdin>: the project holds 6 soundings: choose one with --station NAME (stations: VES 1, VES 2, "
       "VES 3 and 3 more)\n"},
  };
  ExpectRefused(refusals);
}

// A project's data are refused where a sounding file of them would be,
// naming the value; so is a project of no points, and a broken file is named
// where it breaks.
TEST(SoundingInput, AProjectIsRefusedWhereASoundingFileWouldBeNamingTheValue) {
  ProjectSounding one;
  one.data = RunCliData("ab2,rhoa,err\n2,40,3\n4,35,3\n8,30,3\n16,33,3\n");
  one.layerTable = {3, {"50", "10", "80"}, {"9", "45", "99999"}};
  const nlohmann::json valid = nlohmann::json::parse(ProjectFileText(one));
  const auto changed = [&valid](const char* column, std::size_t point, double value) {
    nlohmann::json json = valid;
    json["data"][column][point] = value;
    return json.dump();
  };
  ProjectSounding empty = one;
  empty.data = TSoundingData();
  StationDetails station;
  station.name = "VES 2";
  empty.data.SetStation(station);
  const std::vector<std::string> calc = {"calc", "--model", "50,10,80/9,45"};
  const CommandRefusal refusals[] = {
      {With(calc, {"-"}), changed("measured", 3, 1e308),
       "kestrava-cli: <stdin>: data.measured[3]: expected a number from 1e-12 to 1e12\n"},
      {With(calc, {"-"}), changed("ab2", 0, 0), "kestrava-cli: <stdin>: data.ab2[0]: expected a number above 0\n"},
      {With(calc, {"-"}), changed("error_percent", 1, 1e-300),
       "kestrava-cli: <stdin>: data.error_percent[1]: expected 0, or a percentage from 0.001 to 100\n"},
      {With(calc, {"-"}), ProjectFileText(empty), "kestrava-cli: <stdin>: data.ab2: expected at least one point\n"},
      {With(calc, {"--station", "VES 2", "-"}), ProjectFileText(Project({one, empty}, 0)),
       "kestrava-cli: <stdin>: soundings[1].data.ab2: expected at least one point\n"},
      {With(calc, {"-"}), "{\n  \"format\": \"kestrava-project\",\n  \"version\": 4,,\n}",
       "kestrava-cli: <stdin>: not a Kestrava project (the JSON is broken at line 3, column 16)\n"},
  };
  ExpectRefused(refusals);
}

// A long table of a line holds several soundings: a one-sounding command
// works on the station named, never on every row read as one curve.
TEST(SoundingInput, ATableOfSeveralStationsIsReadForTheStationNamed) {
  const std::string line = "station,x,ab2,rhoa\n"
                           "A,0,2,40\nA,0,4,35\nA,0,8,30\nA,0,16,33\n"
                           "B,50,2,60\nB,50,4,45\nB,50,8,31\nB,50,16,24\n";
  const std::vector<std::string> fit = {"fit", "--layers", "2", "--json", "--quiet"};
  const CliRun chosen = RunCli(With(fit, {"--station", "B", "-"}), line);
  ASSERT_EQ(chosen.status, 0) << chosen.err;
  nlohmann::json fromLine = nlohmann::json::parse(chosen.out);
  EXPECT_EQ(fromLine["station"]["name"], "B");
  nlohmann::json alone = nlohmann::json::parse(RunCli(With(fit, {"-"}), "ab2,rhoa\n2,60\n4,45\n8,31\n16,24\n").out);
  fromLine.erase("station");
  alone.erase("station");
  EXPECT_EQ(fromLine, alone);
  const CommandRefusal refusals[] = {
      {With(fit, {"-"}), line,
       "kestrava-cli: <stdin>: the table holds 2 soundings: choose one with --station NAME (stations: A, B)\n"},
      {With(fit, {"--station", "C", "-"}), line,
       "kestrava-cli: <stdin>: the table holds no sounding named 'C' (stations: A, B)\n"},
      // A station placed in two places is no line to choose from.
      {With(fit, {"--station", "A", "-"}), line + "A,10,32,40\n",
       "kestrava-cli: <stdin>:10: the x column holds '10', expected '0' as on line 2 for station 'A'\n"},
  };
  ExpectRefused(refusals);
}

// A general-array file is read by every command, which says what it took; a
// file of two midpoints is a line whose stations are chosen like a table's.
TEST(SoundingInput, AGeneralArrayFileIsReadAndSaysWhatItTook) {
  const std::string header = "VES\n1.0\n11\n0\nType of measurement (0=app. resistivity,1=resistance)\n0\n";
  const std::string sounding = header + "4\n0\n0\n"
      "4 47 0 53 0 49 0 51 0 120\n4 45 0 55 0 49 0 51 0 95\n4 40 0 60 0 49 0 51 0 60\n4 30 0 70 0 49 0 51 0 48\n";
  for (const std::vector<std::string>& command : kCommands) {
    SCOPED_TRACE(command.front());
    const CliRun run = RunCli(With(command, {"-"}), sounding);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.starts_with(
        "kestrava-cli: <stdin>: read the Res2DInv general array, 4 readings, 1 sounding, chargeability: no\n"))
        << run.err;
  }
  const std::string line = header + "2\n0\n0\n4 47 0 53 0 49 0 51 0 120\n4 57 0 63 0 59 0 61 0 80\n";
  const CliRun chosen = RunCli({"calc", "--model", "50,10,80/9,45", "--station", "x=60", "-"}, line);
  EXPECT_EQ(chosen.status, 0) << chosen.err;
  const CommandRefusal refusals[] = {
      {{"layers", "-"}, line,
       "kestrava-cli: <stdin>: read the Res2DInv general array, 2 readings, 2 soundings, chargeability: no\n"
       "kestrava-cli: <stdin>: the table holds 2 soundings: choose one with --station NAME (stations: x=50, x=60)\n"},
      {{"layers", "-"}, header + "2\n0\n0\n4 47 0 53 0 49 0 51 0 120\n",
       "kestrava-cli: <stdin>: line 11: the file ends after 1 of the 2 readings line 7 declares\n"},
  };
  ExpectRefused(refusals);
}

TEST(SoundingInput, AnErrorOfNoSizeIsAnArgumentMistake) {
  for (const char* error : {"1e-155", "0.0009", "0", "101"}) {
    const CliRun run = RunCli({"fit", "--layers", "2", "--error", error, "-"}, "2\n5 49 0\n10 44 0\n");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("is not a percentage from 0.001 to 100"), std::string::npos) << run.err;
  }
}

TEST(SoundingInput, AnUnknownArrayIsAnArgumentMistake) {
  const CliRun run = RunCli({"layers", "--array", "dipole", "-"}, "0\n");
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("--array: dipole not in {schlumberger,wenner,dipole-dipole,pole-dipole,pole-pole,general}"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Usage: kestrava-cli layers [OPTIONS] FILE"), std::string::npos) << run.err;
}

}  // namespace

}  // namespace kestrava
