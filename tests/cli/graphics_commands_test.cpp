// report and plot in-process: the files they write, read back as a user's
// other programs read them (pdftotext for the PDF, the PNG's pixels), and
// what they leave alone when they fail.
#include "cli/graphics_commands.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cli/cli_program.h"
#include "data/data_text.h"
#include "data/example_data.h"
#include "data/number_format.h"
#include "data/text_lines.h"
#include "help_lines.h"
#include "layer_models.h"
#include "model/spacing_apparent_resistivity.h"
#include "files/project_file.h"
#include "inversion/data_view.h"
#include "inversion/fit.h"
#include "report/curve_painter.h"
#include "report/report_subject.h"

namespace kestrava {
namespace {

namespace fs = std::filesystem;

struct CliResult {
  int status;
  std::string out;
  std::string err;
};

CliResult RunCli(std::vector<std::string> args) {
  args.insert(args.begin(), "kestrava-cli");
  std::istringstream in;
  std::ostringstream out, err;
  const int status = RunKestravaCli(args, in, out, err, CliSetup{false, GraphicsCommands()});
  return {status, out.str(), err.str()};
}

std::string ReadAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The text of a PDF as pdftotext gives it; empty without pdftotext.
std::string PdfText(const fs::path& pdf) {
  std::string text;
  FILE* pipe = popen(("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  pclose(pipe);
  return text;
}

bool HavePdfToText() { return std::system("command -v pdftotext >/dev/null 2>&1") == 0; }

// Whether one line of text holds every piece, in this order: pdftotext sets
// the columns of a table apart by as many blanks as it sees fit.
bool HasLineWith(const std::string& text, const std::vector<std::string>& pieces) {
  for (const std::string& line : SplitTextLines(text)) {
    std::size_t at = 0;
    bool all = true;
    for (const std::string& piece : pieces) {
      at = line.find(piece, at);
      if (at == std::string::npos) {
        all = false;
        break;
      }
      at += piece.size();
    }
    if (all) return true;
  }
  return false;
}

class DrawingCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("kestrava-drawing-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    data = (dir / "ves4.txt").string();
    std::ofstream(data) << JoinTextLines(FormatDataText(ExampleSoundingData()));
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
  std::string data;
};

TEST_F(DrawingCommands, ReportOfAFitHoldsTheFittedModelItsFiguresAndTheFile) {
  const CliResult fit = RunCli({"fit", "--layers", "3", "--json", data});
  ASSERT_EQ(fit.status, 0) << fit.err;
  const nlohmann::json fitted = nlohmann::json::parse(fit.out);
  const fs::path pdf = dir / "report.pdf";
  const CliResult report = RunCli({"report", "--layers", "3", data, "-o", pdf.string()});
  ASSERT_EQ(report.status, 0) << report.err;
  EXPECT_EQ(report.out, "");
  EXPECT_TRUE(ReadAll(pdf).starts_with("%PDF-"));
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Data: ves4.txt — 26 points, Schlumberger array"), std::string::npos) << text;
  EXPECT_NE(text.find("Model: last fit, 3 layers, 5 free parameters"), std::string::npos) << text;
  EXPECT_NE(text.find(std::string("Kestrava ") + ProgramVersion()), std::string::npos) << text;
  for (const nlohmann::json& layer : fitted["layers"])
    EXPECT_NE(text.find(FormatReadable(layer["resistivity"].get<double>(), 4)), std::string::npos) << text;
  EXPECT_NE(text.find("RMS " + FormatReadable(fitted["rms_percent"].get<double>(), 4) + " %"), std::string::npos);
  // The equivalence ranges are in the table, and the tolerance under it.
  EXPECT_NE(text.find(" – "), std::string::npos) << text;
  EXPECT_NE(text.find("within 5 % of the best"), std::string::npos) << text;
}

// Points left out on the command line: the page says how many of the data
// the fit used, and which it left out.
TEST_F(DrawingCommands, ReportSaysWhichPointsItsFitLeftOut) {
  const fs::path pdf = dir / "dropped.pdf";
  const CliResult report = RunCli({"report", "--layers", "3", "--no-ranges", "--drop", "3,7", data, "-o", pdf.string()});
  ASSERT_EQ(report.status, 0) << report.err;
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("24 of 26 points used (left out: 3, 7)"), std::string::npos) << text;
}

// The figures and ranges the equivalence command finds for the same fit.
TEST_F(DrawingCommands, ReportOfDataWithErrorsShowsChiSquaredTheStartsAndTheSAndTRanges) {
  const CliResult equivalence = RunCli({"equivalence", "--layers", "3", "--error", "3", "--json", data});
  ASSERT_EQ(equivalence.status, 0) << equivalence.err;
  const nlohmann::json found = nlohmann::json::parse(equivalence.out);
  const nlohmann::json& fit = found["fit"];
  ASSERT_TRUE(fit["chi_squared"].is_number()) << equivalence.out;
  const fs::path pdf = dir / "errors.pdf";
  const CliResult report = RunCli({"report", "--layers", "3", "--error", "3", data, "-o", pdf.string()});
  ASSERT_EQ(report.status, 0) << report.err;
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("χ² " + FormatReadable(fit["chi_squared"].get<double>(), 4)), std::string::npos) << text;
  EXPECT_NE(text.find("best of " + std::to_string(fit["starts_tried"].get<int>()) + " starts, " +
                      std::to_string(fit["starts_reaching_best"].get<int>()) + " reached it"),
            std::string::npos)
      << text;
  ASSERT_FALSE(found["layer_product_ranges"].empty());
  for (const nlohmann::json& range : found["layer_product_ranges"]) {
    const std::string shown =
        (range["low_open"].get<bool>() ? "<" : "") + FormatReadable(range["low"].get<double>(), 4) + " – " +
        FormatReadable(range["high"].get<double>(), 4) + (range["high_open"].get<bool>() ? ">" : "");
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
  }
}

// A field sheet as a logger leaves it: the station in comment lines, two
// segments of MN/2 that overlap, each value's error. Its data outgrow one
// page, so the table goes on over further pages.
TEST_F(DrawingCommands, ReportOfAFieldSheetNamesItsStationAndListsEveryPointWithTheDataError) {
  std::ostringstream sheet;
  sheet << "# Station: VES 4\n# Line: L2\n# Easting: 512034.5\n# Client: Kleinfontein farm\n"
           "# Date: 2026-05-03\n# Notes: dry season, cattle nearby\n# Farm: Kleinfontein 12\n"
           "AB/2 (m),MN/2 (m),rho_a (ohm.m),err\n";
  const TLayerModel model = DefaultLayerModel();
  std::vector<std::pair<double, double>> points;
  // AB/2 as the file writes it, so the model is computed where the report computes it.
  const auto spacing = [](double ab2) { return std::stod(FormatReadable(ab2, 4)); };
  for (int i = 0; i < 40; ++i) points.emplace_back(spacing(1.5 * std::pow(20.0, i / 39.0)), 0.5);
  for (int i = 0; i < 40; ++i) points.emplace_back(spacing(15 * std::pow(40.0, i / 39.0)), 5);
  for (const auto& [ab2, mn2] : points)
    sheet << FormatReadable(ab2, 4) << "," << mn2 << ","
          << FormatReadable(1.02 * ApparentResistivity(model, ElectrodeSpacing{ab2, mn2}, ForwardEngine::Accurate), 4) << ",3\n";
  const fs::path file = dir / "ves4-field.csv";
  std::ofstream(file) << sheet.str();
  const fs::path pdf = dir / "field.pdf";
  const CliResult report =
      RunCli({"report", "--no-fit", "--model", "50,10,80/9,45", file.string(), "-o", pdf.string()});
  ASSERT_EQ(report.status, 0) << report.err;
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const std::string text = PdfText(pdf);
  EXPECT_TRUE(HasLineWith(text, {"Station:", "VES 4", "Line:", "L2"})) << text;
  EXPECT_TRUE(HasLineWith(text, {"x:", "512034.5", "Date:", "2026-05-03"})) << text;
  EXPECT_TRUE(HasLineWith(text, {"Client:", "Kleinfontein farm"})) << text;
  EXPECT_TRUE(HasLineWith(text, {"Data error: 3 % on every point"})) << text;
  // The longer headings wrap onto a second line within their columns.
  EXPECT_TRUE(HasLineWith(text, {"measured", "calculated"})) << text;
  EXPECT_TRUE(HasLineWith(text, {"point", "AB/2 (m)", "MN/2 (m)", "(ohm·m)", "error %", "(ohm·m)", "misfit %", "mark"}))
      << text;
  // Every point with its own values; the misfit is the 2 % put into the data.
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto [ab2, mn2] = points[i];
    const double calc = ApparentResistivity(model, ElectrodeSpacing{ab2, mn2}, ForwardEngine::Accurate);
    const double measured = std::stod(FormatReadable(1.02 * calc, 4));
    EXPECT_TRUE(HasLineWith(text, {std::to_string(i + 1) + " ", FormatReadable(ab2, 4), FormatReadable(mn2, 4),
                                   FormatReadable(measured, 6), "3", FormatReadable(calc, 4),
                                   FormatReadable(100 * (calc - measured) / measured, 3)}))
        << "point " << i + 1;
  }
  EXPECT_NE(text.find("page 3 of 3"), std::string::npos) << text;
  EXPECT_TRUE(HasLineWith(text, {"Notes"})) << text;
  EXPECT_TRUE(HasLineWith(text, {"dry season, cattle nearby"})) << text;
  EXPECT_TRUE(HasLineWith(text, {"Farm: Kleinfontein 12"})) << text;
}

TEST_F(DrawingCommands, ReportOfAGivenModelSaysSo) {
  const fs::path pdf = dir / "given.pdf";
  const CliResult report = RunCli({"report", "--no-fit", "--model", "50,10,80/9,45", data, "-o", pdf.string()});
  ASSERT_EQ(report.status, 0) << report.err;
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Model: given model, 3 layers"), std::string::npos) << text;
  EXPECT_NE(text.find("half-space"), std::string::npos) << text;
  EXPECT_EQ(RunCli({"report", "--no-fit", "--layers", "3", data, "-o", pdf.string()}).status, 105);
}

// With the drawing commands the program's help still lists each command on
// one line within the help's width.
TEST(DrawingCommandsHelp, TheProgramListsEveryCommandOnOneShortLine) {
  const CliResult run = RunCli({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(test::ListedCommands(run.out), (std::vector<std::string>{"calc", "fit", "layers", "equivalence", "report",
                                                                     "plot", "section", "smooth", "posterior",
                                                                     "profile"}));
}

TEST_F(DrawingCommands, PlotDrawsTheMeasuredPointsInRedAndTheModelsCurveInBlue) {
  const fs::path png = dir / "curve.png";
  const CliResult plot = RunCli({"plot", "--model", "50,10,80/9,45", "--size", "1200x800", data, "-o", png.string()});
  ASSERT_EQ(plot.status, 0) << plot.err;
  const QImage image(QString::fromStdString(png.string()));
  ASSERT_EQ(image.size(), QSize(1200, 800));
  const TSoundingData example = ExampleSoundingData();
  TLayerModel model = DefaultLayerModel();
  const std::vector<std::vector<CurvePoint>> curves = ModelCurves(model, example);
  const ChartLayout layout = SoundingCurveImageLayout(example, curves, image.size());
  for (int point = 1; point <= example.Count(); ++point) {
    const QPointF at = layout.Map(example.AB2(point), example.Measured(point));
    EXPECT_EQ(image.pixelColor(at.toPoint()), kMeasuredPointColour) << point;
  }
  // Between the first two points the curve runs alone.
  const CurvePoint between = curves.front()[1];
  const QPoint on = layout.Map(between.ab2, between.rho).toPoint();
  EXPECT_EQ(image.pixelColor(on), kModelCurveColour);
  EXPECT_EQ(QImage(QString::fromStdString((dir / "default.png").string())).isNull(), true);
  ASSERT_EQ(RunCli({"plot", data, "-o", (dir / "default.png").string()}).status, 0);
  EXPECT_EQ(QImage(QString::fromStdString((dir / "default.png").string())).size(), QSize(900, 600));
}

TEST_F(DrawingCommands, AFileThatCannotBeWrittenIsReportedAndTheOldOneStays) {
  const fs::path old = dir / "old.png";
  ASSERT_EQ(RunCli({"plot", data, "-o", old.string()}).status, 0);
  const std::string before = ReadAll(old);
  // A regular file where the folder should be stops even root.
  const CliResult plot = RunCli({"plot", data, "-o", (old / "new.png").string()});
  EXPECT_EQ(plot.status, 1);
  EXPECT_NE(plot.err.find("new.png: cannot be written: "), std::string::npos) << plot.err;
  EXPECT_EQ(ReadAll(old), before);
  // Nor does refused data touch the file.
  std::ofstream(dir / "bad.csv") << "AB/2,rhoa\n1,n/a\n";
  const CliResult refused = RunCli({"plot", (dir / "bad.csv").string(), "-o", old.string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("bad.csv:2: the rhoa column holds 'n/a'"), std::string::npos) << refused.err;
  EXPECT_EQ(ReadAll(old), before);
}

// A saved interpretation is reported from the command line as the window
// reports it: the project's fit, or where it has none its last Calculate's
// model; the data, their file's name and the electrodes are the project's.

TEST_F(DrawingCommands, ReportOfAProjectShowsItsSavedFitOrItsLayerModel) {
  ProjectSounding project;
  project.sourceFile = "site7.csv";
  project.data = ExampleSoundingData();
  project.layerTable = {3, {"61.5", "8.25", "123"}, {"7.5", "33", "99999"}};
  project.layerModel = test::Model({61.5, 8.25, 123}, {7.5, 33.0});
  FitRequest request;
  request.data = project.data;
  request.start = test::Model({50, 10, 80}, {9, 45});
  const FitResult fit = FitModel(request);
  const fs::path withFit = dir / "fitted.json";  // read by what it holds, not by its name
  project.fit = SavedFit{request, fit, {}, {}, 0};
  std::ofstream(withFit) << ProjectFileText(project);
  const fs::path withoutFit = dir / "calculated.kestrava";
  project.fit.reset();
  std::ofstream(withoutFit) << ProjectFileText(project);

  for (const auto& [file, model, source] :
       {std::tuple{withFit, fit.model, "Model: last fit, 3 layers, 5 free parameters"},
        std::tuple{withoutFit, project.layerModel, "Model: layer model of the last Calculate, 3 layers"}}) {
    SCOPED_TRACE(file);
    const fs::path pdf = dir / "project.pdf";
    const CliResult report = RunCli({"report", file.string(), "-o", pdf.string()});
    ASSERT_EQ(report.status, 0) << report.err;
    if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("Data: site7.csv — 26 points, Schlumberger array"), std::string::npos) << text;
    EXPECT_NE(text.find(source), std::string::npos) << text;
    for (int layer = 1; layer <= model.LayerCount(); ++layer)
      EXPECT_NE(text.find(FormatReadable(model.Resistivity(layer), 4)), std::string::npos) << text;
  }

  const CliResult bounded = RunCli({"report", "--min", "rho1=5", withFit.string(), "-o", (dir / "x.pdf").string()});
  EXPECT_NE(bounded.status, 0);
  EXPECT_NE(bounded.err.find("a project's saved fit is reported as it is, so --min needs --model or --layers"),
            std::string::npos)
      << bounded.err;
  const CliResult data = RunCli({"report", this->data, "-o", (dir / "x.pdf").string()});
  EXPECT_NE(data.status, 0);
  EXPECT_NE(data.err.find("--model or --layers is needed, unless FILE is a Kestrava project"), std::string::npos)
      << data.err;
}

// The smooth model and the layer-count scan a project kept are in its
// report, as the window reports them, and nothing is found again for it.
TEST_F(DrawingCommands, ReportOfAProjectShowsItsSavedSmoothModelAndLayerCounts) {
  ProjectSounding project;
  project.sourceFile = "site7.csv";
  project.data = ExampleSoundingData();
  project.layerTable = {3, {"50", "10", "80"}, {"9", "45", "99999"}};
  const fs::path plain = dir / "plain.kestrava";
  std::ofstream(plain) << ProjectFileText(project);
  const DataView view = MakeDataView(project.data, {});
  project.smooth = SavedSmooth{SmoothModelOf(view), SavedViewOf(view, 0)};
  project.scan = SavedScan{LayerScanOf(view), SavedViewOf(view, 0)};
  const fs::path kept = dir / "kept.kestrava";
  std::ofstream(kept) << ProjectFileText(project);

  for (const auto& [file, shown] : {std::pair{plain, false}, std::pair{kept, true}}) {
    SCOPED_TRACE(file);
    const fs::path pdf = dir / "project.pdf";
    const CliResult report = RunCli({"report", file.string(), "-o", pdf.string()});
    ASSERT_EQ(report.status, 0) << report.err;
    if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const std::string text = PdfText(pdf);
    EXPECT_EQ(text.find("Smooth model (orange): RMS ") != std::string::npos, shown) << text;
    EXPECT_EQ(text.find("Suggest layers: " + std::to_string(project.scan->scan.suggestedLayerCount) + " suggested") !=
                  std::string::npos,
              shown)
        << text;
  }
}

// A project's model has no bounds of its own: where its curve leaves the
// doubles, the failure names the file and the model.
TEST_F(DrawingCommands, AProjectsModelBeyondTheArithmeticIsNamedWithItsFile) {
  ProjectSounding project;
  project.data = ExampleSoundingData();
  project.layerTable = {3, {"50", "10", "80"}, {"9", "45", "99999"}};
  project.layerModel = test::Model({1e300, 1e-300, 1e300}, {1e300, 1e-300});
  const fs::path file = dir / "extreme.kestrava";
  std::ofstream(file) << ProjectFileText(project);
  const CliResult report = RunCli({"report", file.string(), "-o", (dir / "x.pdf").string()});
  EXPECT_EQ(report.status, 1);
  EXPECT_EQ(report.err, "kestrava-cli: " + file.string() +
                            ": layer_model: Floating point overflow while calculating the model's curve\n");
}

}  // namespace
}  // namespace kestrava
