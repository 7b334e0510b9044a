// kestrava-cli profile in-process: a line read from several files or from
// one long table, its JSON and its refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli_runner.h"
#include "data/number_format.h"
#include "data/sounding_file.h"
#include "files/project_file.h"
#include "sounding_fixtures.h"

namespace kestrava {
namespace {

namespace fs = std::filesystem;

class ProfileCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kestrava_profile_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::vector<double> ab2;
    for (int i = 0; i < 12; ++i) ab2.push_back(std::pow(10.0, i / 5.0));
    for (int s = 0; s < 4; ++s)
      soundings_.push_back(test::NoisySoundingAt(test::Model({100, 20, 400}, {4, 8.0 + 2 * s}), ab2, 0.02, 50 + s));
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The soundings as rows: "name,x,AB/2,rhoa" or "AB/2,rhoa".
  std::string Rows(int s, bool withPlace) const {
    std::string rows;
    const TSoundingData& data = soundings_[static_cast<std::size_t>(s)];
    for (int k = 1; k <= data.Count(); ++k) {
      if (withPlace) rows += "V" + std::to_string(s + 1) + "," + std::to_string(50 * s) + ",";
      rows += FormatAllDigits(data.AB2(k)) + "," + FormatAllDigits(data.Measured(k)) + "\n";
    }
    return rows;
  }

  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name) << text;
    return (dir_ / name).string();
  }

  fs::path dir_;
  std::vector<TSoundingData> soundings_;
};

// The same soundings as four files placed by --spacing and as one long
// table with their x: the same line, the same fit.
TEST_F(ProfileCommand, SeveralFilesAndOneTableGiveOneLine) {
  std::vector<std::string> separate = {"profile", "--layers", "3", "--json", "--spacing", "50"};
  std::string table = "station,x,AB/2,rhoa\n";
  for (int s = 3; s >= 0; --s) table += Rows(s, true);
  for (int s = 0; s < 4; ++s) separate.push_back(Write("V" + std::to_string(s + 1) + ".csv", "AB/2,rhoa\n" + Rows(s, false)));
  const CliRun files = RunCli(separate);
  const CliRun long_ = RunCli({"profile", "--layers", "3", "--json", Write("line.csv", table)});
  ASSERT_EQ(files.status, 0) << files.err;
  ASSERT_EQ(long_.status, 0) << long_.err;
  const nlohmann::json a = nlohmann::json::parse(files.out);
  const nlohmann::json b = nlohmann::json::parse(long_.out);
  ASSERT_EQ(a["soundings"].size(), 4u);
  for (std::size_t s = 0; s < 4; ++s) {
    EXPECT_EQ(a["soundings"][s]["station"], "V" + std::to_string(s + 1));
    EXPECT_EQ(b["soundings"][s]["station"], "V" + std::to_string(s + 1));
    EXPECT_EQ(a["soundings"][s]["distance"], 50.0 * s);
    EXPECT_EQ(a["soundings"][s]["fit"]["layers"], b["soundings"][s]["fit"]["layers"]);
    EXPECT_EQ(a["soundings"][s]["fit"]["layers"].size(), 3u);
  }
  EXPECT_EQ(a["line"], b["line"]);
  EXPECT_EQ(a["lateral"]["variation_percent"], 20.0);
  EXPECT_GT(a["line"]["iterations"], 0);
}

// The soundings kept in a project (as the window saves a line) give the
// line their files give, placed by the project or by --spacing alike.
TEST_F(ProfileCommand, AProjectOfTheLineGivesTheLineOfItsFiles) {
  std::vector<std::string> separate = {"profile", "--layers", "3", "--json", "--spacing", "50"};
  std::vector<ProjectSounding> unplaced;
  for (int s = 0; s < 4; ++s) {
    const std::string name = "V" + std::to_string(s + 1) + ".csv";
    separate.push_back(Write(name, "AB/2,rhoa\n" + Rows(s, false)));
    ProjectSounding sounding;
    sounding.sourceFile = name;
    sounding.data = ParseSoundingFile("AB/2,rhoa\n" + Rows(s, false)).data;
    sounding.layerTable = {3, {"50", "10", "80"}, {"9", "45", "99999"}};
    unplaced.push_back(std::move(sounding));
  }
  std::vector<ProjectSounding> placed = unplaced;
  for (std::size_t s = 0; s < placed.size(); ++s) placed[s].x = 50.0 * static_cast<double>(s);
  // Stored out of order: the line orders them by x, as it does a table's.
  std::swap(placed[0], placed[2]);
  const CliRun files = RunCli(separate);
  ASSERT_EQ(files.status, 0) << files.err;
  const CliRun spaced = RunCli({"profile", "--layers", "3", "--json", "--spacing", "50",
                                Write("unplaced.kestrava", ProjectFileText(Project(unplaced, 0)))});
  const CliRun atX = RunCli({"profile", "--layers", "3", "--json", Write("placed.kestrava", ProjectFileText(Project(placed, 3)))});
  ASSERT_EQ(spaced.status, 0) << spaced.err;
  ASSERT_EQ(atX.status, 0) << atX.err;
  EXPECT_EQ(spaced.out, files.out);
  EXPECT_EQ(atX.out, files.out);

  // A project is the whole line: it is not mixed with other files.
  const CliRun mixed = RunCli({"profile", "--layers", "3", (dir_ / "placed.kestrava").string(), separate.back()});
  EXPECT_EQ(mixed.status, 1);
  EXPECT_NE(mixed.err.find("placed.kestrava: is a Kestrava project, which holds its line itself: give it alone"),
            std::string::npos)
      << mixed.err;
}

// Each sounding of a project line is fitted on the data as its page decided
// them: with the page's data error, without the points left out. The line
// is then the line of its files with that error and without those points.
TEST_F(ProfileCommand, AProjectLineFitsEachSoundingOnThePointsItsPageKept) {
  std::vector<std::string> separate = {"profile", "--layers", "3", "--json", "--spacing", "50", "--error", "2"};
  std::vector<ProjectSounding> soundings;
  for (int s = 0; s < 3; ++s) {
    std::string rows = Rows(s, false);
    ProjectSounding sounding;
    sounding.data = ParseSoundingFile("AB/2,rhoa\n" + rows).data;
    sounding.layerTable = {3, {"50", "10", "80"}, {"9", "45", "99999"}};
    sounding.inputs.dataErrorPercent = 2;
    if (s == 1) {
      sounding.data.SetUsed(4, false);
      std::istringstream lines(rows);
      std::string line;
      rows.clear();
      for (int k = 1; std::getline(lines, line); ++k)
        if (k != 4) rows += line + "\n";
    }
    separate.push_back(Write("V" + std::to_string(s + 1) + ".csv", "AB/2,rhoa\n" + rows));
    sounding.sourceFile = "V" + std::to_string(s + 1) + ".csv";
    soundings.push_back(std::move(sounding));
  }
  const CliRun files = RunCli(separate);
  const CliRun project = RunCli({"profile", "--layers", "3", "--json", "--spacing", "50",
                                 Write("line.kestrava", ProjectFileText(Project(soundings, 0)))});
  ASSERT_EQ(files.status, 0) << files.err;
  ASSERT_EQ(project.status, 0) << project.err;
  const nlohmann::json a = nlohmann::json::parse(files.out);
  const nlohmann::json b = nlohmann::json::parse(project.out);
  EXPECT_EQ(b["line"], a["line"]);
  for (std::size_t s = 0; s < 3; ++s) {
    EXPECT_TRUE(b["soundings"][s]["error_percent"].is_null()) << s;  // the page's 2 %, not estimated
    EXPECT_EQ(b["soundings"][s]["fit"]["layers"], a["soundings"][s]["fit"]["layers"]) << s;
    EXPECT_EQ(b["soundings"][s]["independent"], a["soundings"][s]["independent"]) << s;
  }
  // The point left out is listed, calculated from the model, and marked.
  const nlohmann::json& data = b["soundings"][1]["fit"]["data"];
  ASSERT_EQ(data.size(), 12u);
  EXPECT_EQ(data[3]["used"], false);
  EXPECT_EQ(data[4]["calculated"], a["soundings"][1]["fit"]["data"][3]["calculated"]);
}

TEST_F(ProfileCommand, WithoutConstraintsTheFitsAreTheIndependentOnes) {
  const CliRun run = RunCli({"profile", "--layers", "3", "--lateral", "none", "--json", "--error", "2",
                             Write("line.csv", "station,x,AB/2,rhoa\n" + Rows(0, true) + Rows(1, true))});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json json = nlohmann::json::parse(run.out);
  EXPECT_TRUE(json["lateral"].is_null());
  for (const auto& sounding : json["soundings"]) {
    EXPECT_TRUE(sounding["error_percent"].is_null());  // the data's own (--error), not estimated
    const auto& model = sounding["independent"]["model"];
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(sounding["fit"]["layers"][k]["resistivity"], model["resistivities"][k]);
  }
}

// Bad input is refused with its file and line, and nothing is printed.
TEST_F(ProfileCommand, RefusalsNameTheFile) {
  const std::string placed = Write("placed.csv", "x,AB/2,rhoa\n" + std::string("0,1,50\n0,2,45\n0,4,40\n"));
  const std::string unplaced = Write("plain.csv", "AB/2,rhoa\n1,50\n2,45\n4,40\n");
  const std::string bad = Write("bad.csv", "station,x,AB/2,rhoa\nA,0,1,50\nA,0,2,0\n");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"profile", "--layers", "2", placed, unplaced}, "placed.csv: has an x column while "},
      {{"profile", "--layers", "2", bad}, "bad.csv:3: the rhoa column holds '0', expected a number above 0"},
      {{"profile", "--layers", "3", unplaced}, "sounding plain: "},
  };
  for (const auto& c : cases) {
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.status, 1) << c.message;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  for (const char* lateral : {"20", "0/100", "20/x", "-5/100"}) {
    const CliRun run = RunCli({"profile", "--layers", "2", "--lateral", lateral, unplaced});
    EXPECT_NE(run.status, 0) << lateral;
    EXPECT_NE(run.err.find("is not PCT/DIST"), std::string::npos) << run.err;
  }
}

// A line of another array, named by the table's comment or by --array:
// every sounding of it is fitted; an --array the comment contradicts is
// refused at the comment.
TEST_F(ProfileCommand, ALineOfAnyArrayIsFitted) {
  std::string rows;
  for (const char* station : {"D1,0", "D2,40"})
    for (const char* point : {"5,1,83.03", "5,2,48.99", "5,3,32.13", "5,4,24.61", "20,1,23.41", "20,2,27.36",
                              "20,3,33.7", "20,4,41.9"})
      rows += std::string(station) + "," + point + "\n";
  const std::string header = "station,x,a,n,rhoa\n";
  const std::string named = Write("named.csv", "# array: dipole-dipole\n" + header + rows);
  const std::string plain = Write("plain.csv", header + rows);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{named}, {"--array", "dipole-dipole", named}, {"--array", "Dipole-Dipole", plain}}) {
    std::vector<std::string> command = {"profile", "--layers", "2", "--json", "--quiet"};
    command.insert(command.end(), args.begin(), args.end());
    const CliRun run = RunCli(command);
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    ASSERT_EQ(json["soundings"].size(), 2u);
    EXPECT_EQ(json["soundings"][1]["station"], "D2");
    EXPECT_EQ(json["soundings"][1]["fit"]["data"][0]["a"], 5.0);
    EXPECT_EQ(json["soundings"][1]["fit"]["data"][0]["n"], 1.0);
  }
  const CliRun refused = RunCli({"profile", "--layers", "2", "--array", "pole-dipole", named});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "kestrava-cli: " + named +
                             ":1: the array comment names a dipole-dipole sounding; expected a pole-dipole sounding, "
                             "as asked for\n");
}

TEST_F(ProfileCommand, TablesForPeople) {
  const CliRun run = RunCli({"profile", "--layers", "3", Write("line.csv", "station,x,AB/2,rhoa\n" + Rows(0, true) + Rows(1, true))});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Line of 2 soundings, 3 layers, laterally constrained, 20 % per 100 m\nLine: RMS "),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Station V2 at 50.00 m: RMS "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" est."), std::string::npos);  // errors estimated from the fits
  // The line's chi^2 says what weighted it.
  EXPECT_NE(run.out.find(" on each sounding's own noise estimate, constraint misfit "), std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace kestrava
