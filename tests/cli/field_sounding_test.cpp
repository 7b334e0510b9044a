// kestrava-cli on soundings as they are measured: a logger's table with an
// MN/2 column in overlapping segments, and a Wenner table. Every command
// calculates each point with its own electrodes, the tables and the JSON
// say where they stood, and impossible electrodes are refused.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "commands/calculate_command.h"
#include "document/sounding_document.h"
#include "files/project_file.h"
#include "inversion/equivalence.h"
#include "report/csv_export.h"
#include "inversion/data_view.h"
#include "inversion/fit.h"
#include "data/text_lines.h"
#include "field_soundings.h"
#include "test_names.h"

namespace kestrava {

namespace {

using Json = nlohmann::json;

// A thin resistive layer between conductive ones: the finite dipoles move
// its curve by percents.
constexpr const char* kTruth = "50,500,20/2,8";
TLayerModel Truth() {
  TLayerModel model(3);
  const double resistivity[] = {50, 500, 20}, thickness[] = {2, 8, kHalfSpaceThickness};
  for (int i = 1; i <= 3; ++i) {
    model.SetResistivity(i, resistivity[i - 1]);
    model.SetThickness(i, thickness[i - 1]);
  }
  return model;
}

const std::string& SegmentedTable() {
  static const std::string table = test::SoundingTable(test::SegmentedSounding(Truth()));
  return table;
}
const std::string& WennerTable() {
  static const std::string table = test::SoundingTable(test::WennerSounding(Truth()));
  return table;
}

Json RunJson(const std::vector<std::string>& args, const std::string& input) {
  const CliRun run = RunCli(args, input);
  EXPECT_EQ(run.status, 0) << run.err;
  return run.status == 0 ? Json::parse(run.out) : Json();
}

// Measured and calculated of each data line of a data text.
std::vector<std::pair<double, double>> MeasuredAndCalculated(const std::string& text) {
  std::vector<std::pair<double, double>> values;
  const std::vector<std::string> lines = SplitTextLines(text);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::istringstream fields(lines[i]);
    double ab2 = 0, measured = 0, calculated = 0;
    fields >> ab2 >> measured >> calculated;
    values.emplace_back(measured, calculated);
  }
  return values;
}

TEST(FieldSoundingCli, CalcGivesBackTheMeasuredValuesOfTheModelThatMadeThem) {
  for (const std::string* table : {&SegmentedTable(), &WennerTable()}) {
    // The tables are made with the accurate model, which calc gives on request.
    const CliRun run = RunCli({"calc", "--model", kTruth, "--filter", "accurate", "-"}, *table);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto values = MeasuredAndCalculated(run.out);
    ASSERT_FALSE(values.empty());
    // Both columns as the data text writes them, with two decimals.
    for (const auto& [measured, calculated] : values) EXPECT_NEAR(calculated, measured, 0.0051);
  }
  // The same numbers without MN/2 calculate as ideal: the points of the
  // longest dipoles (each segment's first) miss by percents.
  const std::string asIdeal = test::SoundingTable(test::AsIdeal(test::SegmentedSounding(Truth())));
  double worst = 0;
  for (const auto& [measured, calculated] : MeasuredAndCalculated(RunCli({"calc", "--model", kTruth, "-"}, asIdeal).out))
    worst = std::max(worst, std::abs(calculated / measured - 1));
  EXPECT_GT(worst, 0.05);  // 7.5 % at the worst

  std::vector<std::string> window;
  TSoundingData data = test::SegmentedSounding(Truth());
  WriteCalculatedLines(Truth(), data, window);
  EXPECT_EQ(RunCli({"calc", "--model", kTruth, "-"}, SegmentedTable()).out, JoinTextLines(window))
      << "what the window's Calculate writes for the same data set";
}

TEST(FieldSoundingCli, FitReachesTheTrueModelAndItsJsonSaysWhereEachPointsElectrodesStood) {
  const TSoundingData segmented = test::SegmentedSounding(Truth());
  const Json fit = RunJson({"fit", "--model", "100,200,50/3,5", "--json", "-"}, SegmentedTable());
  EXPECT_LT(fit["rms_percent"].get<double>(), 0.01);
  const double truth[] = {50, 500, 20};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(fit["layers"][i]["resistivity"].get<double>() / truth[i], 1, 1e-3);
  ASSERT_EQ(fit["data"].size(), 24u);
  for (int point = 1; point <= 24; ++point) {
    const Json& entry = fit["data"][static_cast<std::size_t>(point - 1)];
    EXPECT_EQ(entry["ab2"].get<double>(), segmented.AB2(point));
    EXPECT_EQ(entry["mn2"].get<double>(), segmented.MN2(point));
    EXPECT_FALSE(entry.contains("a"));
  }

  const Json wenner = RunJson({"fit", "--model", "100,200,50/3,5", "--json", "-"}, WennerTable());
  EXPECT_LT(wenner["rms_percent"].get<double>(), 0.01);
  EXPECT_EQ(wenner["data"][1]["a"].get<double>(), 1.5);
  EXPECT_EQ(wenner["data"][1]["ab2"].get<double>(), 2.25);
  EXPECT_EQ(wenner["data"][1]["mn2"].get<double>(), 0.75);

  const Json ideal = RunJson({"fit", "--layers", "2", "--json", "-"}, "4\n10 50 0\n30 45 0\n100 40 0\n300 38 0\n");
  for (const Json& entry : ideal["data"]) EXPECT_TRUE(entry["mn2"].is_null());
}

// The data table of fit's text: its heading and its first row.
std::vector<std::string> DataTableHead(const std::string& out) {
  const std::vector<std::string> lines = SplitTextLines(out);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i].find("Measured") != std::string::npos) return {lines[i], lines[i + 1]};
  return {};
}

TEST(FieldSoundingCli, FitTablesShowMN2OrTheWennerSpacing) {
  const struct {
    const char* name;
    std::string input;
    std::vector<std::string> heading;
    std::vector<std::string> firstCells;
  } cases[] = {
      {"ideal", "4\n10 50 0\n30 45 0\n100 40 0\n300 38 0\n", {"AB/2", "Measured"}, {"10", "50"}},
      {"segments", SegmentedTable(), {"AB/2", "MN/2", "Measured"}, {"1", "0.2"}},
      {"Wenner", WennerTable(), {"a", "Measured"}, {"1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = RunCli({"fit", "--layers", "2", "-"}, c.input);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> head = DataTableHead(run.out);
    ASSERT_EQ(head.size(), 2u) << run.out;
    std::istringstream heading(head[0]), row(head[1]);
    for (const std::string& expected : c.heading) {
      std::string word;
      heading >> word;
      EXPECT_EQ(word, expected) << head[0];
    }
    for (const std::string& expected : c.firstCells) {
      std::string cell;
      row >> cell;
      EXPECT_EQ(cell, expected) << head[1];
    }
  }
}

TEST(FieldSoundingCli, LayersAndEquivalenceFitWithEachPointsElectrodes) {
  const Json scan = RunJson({"layers", "--json", "-"}, SegmentedTable());
  ASSERT_GE(scan["fits"].size(), 2u);
  EXPECT_EQ(scan["fits"][1]["layers"].get<int>(), 3);
  EXPECT_LT(scan["fits"][1]["rms_percent"].get<double>(), 0.01);

  const Json equivalence = RunJson({"equivalence", "--model", "100,200,50/3,5", "--json", "-"}, WennerTable());
  EXPECT_LT(equivalence["fit"]["rms_percent"].get<double>(), 0.01);
  EXPECT_EQ(equivalence["fit"]["data"][0]["a"].get<double>(), 1);
  for (const Json& range : equivalence["ranges"])
    EXPECT_TRUE(range["low"].get<double>() <= range["best"].get<double>() &&
                range["best"].get<double>() <= range["high"].get<double>());
}

// A project the window's page left with two points left out, a robust fit
// with shifted segments shown, and a data error: every command computes
// from it what the page computes from its document, number for number —
// the fits and the equivalence ranges as Fit, Auto fit and Equivalence
// make them, smooth and layers as Smooth and Suggest layers, and the fit's
// figures and residuals as the report and the exported table state them.
TEST(FieldSoundingCli, EveryCommandOfAProjectSeesTheDataAsItsPageDecidedThem) {
  TSoundingData data = test::SegmentedSounding(Truth());
  // The middle segment reads 30 % high, point 3 is a wild reading.
  std::vector<double> ab2{0.0}, measured{0.0}, mn2{0.0};
  for (int point = 1; point <= data.Count(); ++point) {
    ab2.push_back(data.AB2(point));
    mn2.push_back(data.MN2(point));
    measured.push_back(data.Measured(point) * (data.MN2(point) == 1.6 ? 1.3 : 1) * (point == 3 ? 3 : 1));
  }
  data = TSoundingData(ab2, measured);
  data.SetMN2(mn2);

  SoundingDocument document;
  document.NewData(data);
  ASSERT_TRUE(document.SetPointUsed(6, false));
  ASSERT_TRUE(document.SetPointUsed(20, false));
  document.SetRobust(true);
  document.SetShiftSegments(true);
  document.SetDataErrorPercent(2);
  // The requests the page's Fit and Auto fit make.
  FitRequest request;
  request.data = document.FitData();
  request.start = Truth();
  request.robust = true;
  request.shiftSegments = true;
  FitRequest automatic = request;
  automatic.start = TLayerModel(3);
  const FitResult fit = FitModel(request);
  ASSERT_EQ(fit.weights.at(2), 0) << "the wild point set aside";
  const FitResult autoFit = AutoFit(automatic);
  EquivalenceOptions options;
  options.tolerance = 1.05;
  const Equivalence equivalence = EquivalenceRanges(request, fit, options);
  ASSERT_TRUE(document.SetFit(document.Generation(), request, fit));
  const std::string project = ProjectFileText(document.ToProject());
  const DataView view = document.View();
  ASSERT_TRUE(view.corrected);
  ASSERT_EQ(view.points.Count(), data.Count() - 3);
  const SmoothModel smooth = SmoothModelOf(view);
  const LayerScan scan = LayerScanOf(view);
  const ReportSubject report = document.ReportContents("2026-01-01");
  ASSERT_TRUE(report.fit.has_value());

  const std::vector<std::string> fitArgs = {"fit", "--model", kTruth, "--robust", "--shift-segments", "--json", "-"};
  const Json fitJson = RunJson(fitArgs, project);
  const Json autoJson = RunJson({"fit", "--layers", "3", "--robust", "--shift-segments", "--json", "-"}, project);
  const Json equivalenceJson = RunJson({"equivalence", "--model", kTruth, "--robust", "--shift-segments",
                                        "--tolerance", "1.05", "--json", "-"},
                                       project);
  const Json smoothJson = RunJson({"smooth", "--json", "-"}, project);
  const Json layersJson = RunJson({"layers", "--json", "-"}, project);
  struct Figure {
    const char* what;
    const Json* json;
    std::vector<const char*> path;  // of the number in the command's JSON
    double expected;
  };
  const Figure figures[] = {
      {"Fit", &fitJson, {"rms_percent"}, fit.rmsPercent},
      {"Fit", &fitJson, {"chi_squared"}, *fit.chiSquared},
      {"Fit", &fitJson, {"layers", "1", "resistivity"}, fit.model.Resistivity(2)},
      {"Fit", &fitJson, {"segment_factors", "1", "factor"}, fit.segmentFactors.at(1).factor},
      {"Fit", &fitJson, {"data", "2", "weight"}, fit.weights.at(2)},
      {"Auto fit", &autoJson, {"rms_percent"}, autoFit.rmsPercent},
      {"Auto fit", &autoJson, {"chi_squared"}, *autoFit.chiSquared},
      {"Auto fit", &autoJson, {"starts_tried"}, static_cast<double>(autoFit.startsTried)},
      {"Auto fit", &autoJson, {"layers", "0", "thickness"}, autoFit.model.Thickness(1)},
      {"Equivalence", &equivalenceJson, {"ranges", "1", "low"}, equivalence.parameters.at(1).low},
      {"Equivalence", &equivalenceJson, {"ranges", "1", "high"}, equivalence.parameters.at(1).high},
      {"Equivalence", &equivalenceJson, {"ranges", "3", "high"}, equivalence.parameters.at(3).high},
      {"Smooth", &smoothJson, {"rms_percent"}, smooth.rmsPercent},
      {"Smooth", &smoothJson, {"chi_squared"}, *smooth.chiSquared},
      {"DOI", &smoothJson, {"doi_m"}, smooth.depthOfInvestigation->depth},
      {"Suggest layers", &layersJson, {"suggested_layers"}, static_cast<double>(scan.suggestedLayerCount)},
      {"Suggest layers", &layersJson, {"fits", "0", "rms_percent"}, scan.fits[0].rmsPercent},
      {"Suggest layers", &layersJson, {"fits", "1", "chi_squared"}, *scan.fits[1].fit.chiSquared},
      {"report", &fitJson, {"rms_percent"}, report.fit->rmsPercent},
      {"report", &fitJson, {"chi_squared"}, *ReportedChiSquare(report)},
      {"report", &fitJson, {"layers", "2", "resistivity"}, report.model.Resistivity(3)},
  };
  for (const Figure& figure : figures) {
    const Json* value = figure.json;
    std::string path = figure.what;
    for (const char* key : figure.path) {
      path += std::string(" ") + key;
      value = value->is_array() ? &(*value)[static_cast<std::size_t>(std::stoi(key))] : &(*value)[key];
    }
    if (!value->is_number()) {
      ADD_FAILURE() << path << " is " << value->dump();
      continue;
    }
    EXPECT_EQ(value->get<double>(), figure.expected) << path;
  }
  EXPECT_EQ(report.dataErrorPercent, 2);
  EXPECT_TRUE(smoothJson["segments_corrected"].get<bool>());
  EXPECT_TRUE(layersJson["segments_corrected"].get<bool>());
  EXPECT_EQ(smoothJson["left_out"], Json::parse("[6, 20]"));
  EXPECT_NE(RunCli({"smooth", "-"}, project).out.find(
                "Fitted to the measured values divided by the segment factors of the project's fit\n"),
            std::string::npos);

  // The exported table's residuals are those of the fit: each point's
  // calculated value times its segment's factor against the measured one.
  const std::vector<std::string> rows = SplitTextLines(DataCsv(report));
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(data.Count()) + 1) << rows.front();
  EXPECT_EQ(rows.front(), "AB/2 (m),MN/2 (m),rho_a (ohm.m),error %,calculated (ohm.m),residual %,segment factor");
  for (int point = 1; point <= data.Count(); ++point) {
    const Json& entry = fitJson["data"][static_cast<std::size_t>(point - 1)];
    std::vector<double> cells;
    std::istringstream row(rows[static_cast<std::size_t>(point)]);
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(std::stod(cell));
    ASSERT_EQ(cells.size(), 7u) << rows[static_cast<std::size_t>(point)];
    const double factor = entry["segment_factor"].get<double>();
    const double calculated = entry["calculated"].get<double>();
    EXPECT_EQ(cells[4], calculated) << point;
    EXPECT_DOUBLE_EQ(cells[5], 100 * (factor * calculated - measured[static_cast<std::size_t>(point)]) /
                                   measured[static_cast<std::size_t>(point)])
        << point;
    EXPECT_EQ(cells[6], factor) << point;
  }
}

struct Refusal {
  const char* description;
  const char* input;
  const char* message;
};

const Refusal kRefusals[] = {
    {"MN/2 as large as AB/2", "ab2,mn2,rhoa\n5,1,50\n10,10,40\n",
     "<stdin>:3: the MN/2 column holds '10', expected a number below AB/2 ('10' on this line)"},
    {"MN/2 of 0", "ab2,mn2,rhoa\n5,1,50\n10,0,40\n", "<stdin>:3: the MN/2 column holds '0', expected a number above 0"},
    {"MN/2 below 0", "AB/2 (m);MN/2 (m);rho_a\n5;1;50\n10;-2,5;40\n",
     "<stdin>:3: the MN/2 column holds '-2,5', expected a number above 0"},
    {"Wenner spacing of 0", "a,rhoa\n5,50\n0,40\n", "<stdin>:3: the a column holds '0', expected a number above 0"},
    {"Wenner spacing below 0", "a (m),rhoa\n5,50\n-3,40\n",
     "<stdin>:3: the a column holds '-3', expected a number above 0"},
    {"both AB/2 and a", "ab2,a,rhoa\n15,10,50\n",
     "<stdin>:1: the header names both AB/2 (column 1) and a (column 2); expected one of them: AB/2 for a "
     "Schlumberger sounding, a for a Wenner sounding"},
};

class FieldSoundingRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(FieldSoundingRefusal, EveryCommandSaysWhyAndPrintsNothing) {
  const std::vector<std::vector<std::string>> commands = {
      {"calc", "--model", kTruth}, {"fit", "--layers", "2"}, {"layers"}, {"equivalence", "--layers", "2"}};
  for (std::vector<std::string> command : commands) {
    SCOPED_TRACE(command.front());
    command.push_back("-");
    const CliRun run = RunCli(command, GetParam().input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("kestrava-cli: ") + GetParam().message + "\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, FieldSoundingRefusal, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) {
                           return test::TestNameOf(info.param.description);
                         });

}  // namespace

}  // namespace kestrava
