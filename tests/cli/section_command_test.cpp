// kestrava-cli section in-process, and the sections' pixels: each tile and
// layer in the colour of its value on the shared scale.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/cli_program.h"
#include "cli/graphics_commands.h"
#include "cli/offscreen_gui.h"
#include "profile_view/section_painter.h"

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

QColor ScaleColour(const LogColourScale& scale, double value) {
  const Rgb rgb = scale.Colour(value);
  return {rgb.red, rgb.green, rgb.blue};
}

// Two stations, three spacings each; their models differ in layer count.
SectionPicture TwoStations() {
  SectionPicture picture;
  for (int s = 0; s < 2; ++s) {
    LineStation station;
    station.name = "S" + std::to_string(s + 1);
    station.distance = 100.0 * s;
    station.data = TSoundingData({0, 1, 10, 100}, {0, s == 0 ? 20.0 : 300.0, 60, 500});
    picture.line.stations.push_back(station);
  }
  TLayerModel two(2);
  two.SetResistivity(1, 20);
  two.SetResistivity(2, 500);
  two.SetThickness(1, 10);
  picture.models = {{0, std::nullopt, two}, {100, std::nullopt, two}};
  picture.title = "test";
  return picture;
}

TEST(SectionPicture, TilesAndLayersTakeTheirValuesColour) {
  const OffscreenGui gui;
  const SectionPicture picture = TwoStations();
  const QSize size(800, 800);
  const QImage image = SectionImage(picture, size);
  const LogColourScale scale = SectionColourScale(picture);
  const QRectF box = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(8, 8, -8, -8);
  const std::vector<QRectF> boxes = SectionBoxes(box, 2);
  const double f = SectionFontPixels(box, 2);
  const SectionPanelLayout pseudo = PseudoSectionLayout(boxes[0], f, picture);
  const struct {
    double x;
    double ab2;
    double rhoa;
  } tiles[] = {{0, 1, 20}, {100, 1, 300}, {0, 10, 60}, {100, 100, 500}};
  for (const auto& tile : tiles) {
    const QPoint at = pseudo.chart.Map(tile.x, tile.ab2).toPoint();
    EXPECT_EQ(image.pixelColor(at), ScaleColour(scale, tile.rhoa)) << tile.x << " " << tile.ab2;
  }
  const SectionPanelLayout interpreted =
      InterpretedSectionLayout(boxes[1].adjusted(0, 0.5 * f, 0, 0), f, picture);
  // The first layer above 10 m, the half-space below, and between the
  // columns the joined layers too.
  for (const double x : {0.0, 50.0, 100.0}) {
    EXPECT_EQ(image.pixelColor(interpreted.chart.Map(x, 5).toPoint()), ScaleColour(scale, 20)) << x;
    EXPECT_EQ(image.pixelColor(interpreted.chart.Map(x, 13).toPoint()), ScaleColour(scale, 500)) << x;
  }
  // The colour bar runs from the scale's low end at the bottom to its high end at the top.
  const QRectF bar = pseudo.colourBar;
  const auto near = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6 && std::abs(a.blue() - b.blue()) <= 6;
  };
  EXPECT_TRUE(near(image.pixelColor(QPointF(bar.center().x(), bar.bottom() - 2).toPoint()), ScaleColour(scale, scale.Low())));
  EXPECT_TRUE(near(image.pixelColor(QPointF(bar.center().x(), bar.top() + 2).toPoint()), ScaleColour(scale, scale.High())));
}

// The page's title block: the line's name from the stations' line detail,
// else the files; the client and the survey's date where given.
TEST(SectionTitleBlock, NamesTheLineItsClientAndDates) {
  SectionPicture picture = TwoStations();
  picture.source = "line.csv";
  picture.title = "line.csv, 2 soundings";
  const auto details = [&](std::vector<StationDetails> stations) {
    for (std::size_t s = 0; s < stations.size(); ++s) picture.line.stations[s].data.SetStation(stations[s]);
    return SectionTitleBlock(picture);
  };
  StationDetails named;
  named.line = "L7";
  named.client = "Water Board";
  named.date = "2026-03-01";
  StationDetails later = named;
  later.date = "2026-03-04";
  EXPECT_EQ(details({{}, {}}), (std::vector<std::string>{"Line: line.csv"}));
  EXPECT_EQ(details({named, named}),
            (std::vector<std::string>{"Line: L7", "Client: Water Board", "Survey date: 2026-03-01"}));
  EXPECT_EQ(details({named, later}),
            (std::vector<std::string>{"Line: L7", "Client: Water Board", "Survey date: 2026-03-01 – 2026-03-04"}));
  picture.source.clear();
  EXPECT_EQ(details({{}, {}}), (std::vector<std::string>{"Line: line.csv, 2 soundings"}));
  picture.date = "2026-12-18 09:30";
  EXPECT_EQ(details({{}, {}}).back().substr(0, 36), "Made 2026-12-18 09:30 with Kestrava ");
}

// A smooth model of thin layers 10 m thick: 10, 100, 1000 ohm.m, then 1000.
TEST(SmoothSection, IsInterpolatedBetweenTheLayersAndBlankBelowTheDepthOfInvestigation) {
  TLayerModel thin(4);
  const double rho[] = {10, 100, 1000, 1000};
  for (int layer = 1; layer <= 4; ++layer) thin.SetResistivity(layer, rho[layer - 1]);
  for (int layer = 1; layer <= 3; ++layer) thin.SetThickness(layer, 10);
  const std::vector<StationModel> smooth = {{0, std::nullopt, thin}, {100, std::nullopt, thin}};
  const struct {
    double depth;
    double rho;
  } cases[] = {{2, 10}, {5, 10}, {10, std::sqrt(10.0 * 100)}, {15, 100}, {17.5, std::pow(10.0, 2.25)}, {25, 1000}, {80, 1000}};
  for (const auto& c : cases)
    EXPECT_NEAR(*SmoothSectionResistivity(smooth, {}, false, 30, c.depth), c.rho, 1e-9 * c.rho) << c.depth;
  // No step at a thin layer's boundary.
  EXPECT_NEAR(*SmoothSectionResistivity(smooth, {}, false, 30, 9.99) / *SmoothSectionResistivity(smooth, {}, false, 30, 10.01),
              1, 0.01);
  // The depths of investigation, 40 m and 20 m: 30 m at the middle.
  const std::vector<std::optional<double>> depths = {40.0, 20.0};
  EXPECT_TRUE(SmoothSectionResistivity(smooth, depths, false, 50, 29).has_value());
  EXPECT_FALSE(SmoothSectionResistivity(smooth, depths, false, 50, 31).has_value());
  EXPECT_FALSE(SmoothSectionResistivity(smooth, depths, false, 0, 41).has_value());
  // A station without one blanks nothing beside it.
  EXPECT_TRUE(SmoothSectionResistivity(smooth, {40.0, std::nullopt}, false, 50, 60).has_value());
}

// The smooth section's pixels: coloured above the depth of investigation,
// the background below it.
TEST(SmoothSection, PicturesLeaveBelowTheDepthOfInvestigationBlank) {
  const OffscreenGui gui;
  SectionPicture picture = TwoStations();
  picture.models.clear();
  TLayerModel thin(4);
  for (int layer = 1; layer <= 4; ++layer) thin.SetResistivity(layer, 10.0 * layer);
  for (int layer = 1; layer <= 3; ++layer) thin.SetThickness(layer, 20);
  picture.smooth = {{0, std::nullopt, thin}, {100, std::nullopt, thin}};
  picture.smoothDepths = {30.0, 30.0};
  picture.choice = SectionChoice::Smooth;
  const QSize size(800, 600);
  const QImage image = SectionImage(picture, size);
  const QRectF box = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(8, 8, -8, -8);
  const double f = SectionFontPixels(box, 1);
  const ChartLayout chart = InterpretedSectionLayout(box, f, [&] {
                              SectionPicture levels = picture;
                              levels.models = picture.smooth;
                              return levels;
                            }()).chart;
  ASSERT_GT(chart.Y().high, 40);
  // Off the grid lines, which show where nothing is painted.
  for (const double x : {13.0, 47.0, 87.0}) {
    EXPECT_NE(image.pixelColor(chart.Map(x, 23).toPoint()), QColor(Qt::white)) << x;
    EXPECT_EQ(image.pixelColor(chart.Map(x, 34).toPoint()), QColor(Qt::white)) << x;
    EXPECT_EQ(image.pixelColor(chart.Map(x, 57).toPoint()), QColor(Qt::white)) << x;
  }
}

// The page as a PDF viewer shows it (cairo, as most do), smoothing the
// edges of every fill: along the first layer, from the first column through
// the band to the last, no lighter hairline where two fills meet.
TEST(SectionPicture, NoSeamsOnThePdfPage) {
  if (std::system("pdftocairo -v > /dev/null 2>&1") != 0) GTEST_SKIP() << "pdftocairo (poppler-utils) is not installed";
  const OffscreenGui gui;
  const fs::path dir = fs::temp_directory_path() / ("kestrava_section_seams_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  SectionPicture picture = TwoStations();
  picture.choice = SectionChoice::Interpreted;
  {
    QFile file(QString::fromStdString((dir / "s.pdf").string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(WriteSectionPdf(file, picture), "");
  }
  const QColor layer = ScaleColour(SectionColourScale(picture), 20);
  const auto near = [&](QColor c) {
    return std::abs(c.red() - layer.red()) <= 8 && std::abs(c.green() - layer.green()) <= 8 &&
           std::abs(c.blue() - layer.blue()) <= 8;
  };
  for (const int dpi : {97, 100, 133}) {
    const std::string stem = (dir / ("s" + std::to_string(dpi))).string();
    ASSERT_EQ(std::system(("pdftocairo -r " + std::to_string(dpi) + " -png -singlefile " + (dir / "s.pdf").string() +
                           " " + stem)
                              .c_str()),
              0);
    const QImage page(QString::fromStdString(stem + ".png"));
    ASSERT_FALSE(page.isNull());
    // The row of the first layer's colour that runs furthest: the middle of
    // the layer, across both columns and the band between them.
    int bestRow = -1, bestFirst = 0, bestLast = 0;
    for (int y = 0; y < page.height(); ++y) {
      int first = -1, last = -1;
      for (int x = 0; x < page.width(); ++x)
        if (near(page.pixelColor(x, y))) {
          if (first < 0) first = x;
          last = x;
        }
      if (first >= 0 && last - first > bestLast - bestFirst) bestRow = y, bestFirst = first, bestLast = last;
    }
    ASSERT_GE(bestRow, 0) << dpi;
    ASSERT_GT(bestLast - bestFirst, page.width() / 3) << dpi;
    for (int x = bestFirst; x <= bestLast; ++x)
      EXPECT_TRUE(near(page.pixelColor(x, bestRow))) << dpi << " dpi: " << x << " "
                                                     << page.pixelColor(x, bestRow).name().toStdString();
  }
  fs::remove_all(dir);
}

// The title block and the line's weights on the page kestrava-cli writes.
TEST(SectionCommand, PageNamesTheLineTheClientAndTheWeightsOfTheLinesChiSquared) {
  if (std::system("pdftotext -v > /dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const fs::path dir = fs::temp_directory_path() / ("kestrava_section_page_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "line.csv") << "# line: L7 north\n# client: Water Board\n"
                                     "station,x,AB/2,rhoa\n"
                                     "A,0,1,50\nA,0,3,40\nA,0,10,30\nA,0,30,60\nA,0,100,150\n"
                                     "B,80,1,55\nB,80,3,42\nB,80,10,28\nB,80,30,50\nB,80,100,140\n";
  const CliResult run = RunCli({"section", "--layers", "2", "--show", "interpreted", "-o", (dir / "s.pdf").string(),
                                (dir / "line.csv").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(std::system(("pdftotext -layout " + (dir / "s.pdf").string() + " " + (dir / "s.txt").string()).c_str()), 0);
  const std::string text = ReadAll(dir / "s.txt");
  EXPECT_NE(text.find("Line: L7 north"), std::string::npos) << text;
  EXPECT_NE(text.find("Client: Water Board"), std::string::npos) << text;
  EXPECT_NE(text.find("on each sounding's own noise estimate"), std::string::npos) << text;
  fs::remove_all(dir);
}

TEST(SectionCommand, WritesPngAndPdfAndKeepsTheOldFileOnFailure) {
  const fs::path dir = fs::temp_directory_path() / ("kestrava_section_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "line.csv") << "station,x,z,AB/2,rhoa\n"
                                     "A,0,100,1,50\nA,0,100,3,40\nA,0,100,10,30\nA,0,100,30,60\nA,0,100,100,150\n"
                                     "B,80,98,1,55\nB,80,98,3,42\nB,80,98,10,28\nB,80,98,30,50\nB,80,98,100,140\n";
  const std::string line = (dir / "line.csv").string();
  const CliResult png = RunCli({"section", "--layers", "2", "--size", "600x400", "-o", (dir / "s.png").string(), line});
  ASSERT_EQ(png.status, 0) << png.err;
  const QImage image(QString::fromStdString((dir / "s.png").string()));
  EXPECT_EQ(image.size(), QSize(600, 400));
  const CliResult pdf = RunCli({"section", "--show", "pseudo", "-o", (dir / "s.pdf").string(), line});
  ASSERT_EQ(pdf.status, 0) << pdf.err;
  EXPECT_EQ(ReadAll(dir / "s.pdf").substr(0, 5), "%PDF-");
  const CliResult all = RunCli({"section", "--layers", "2", "--show", "all", "-o", (dir / "all.png").string(), line});
  ASSERT_EQ(all.status, 0) << all.err;

  std::ofstream(dir / "bad.csv") << "station,x,AB/2,rhoa\nA,0,1,50\nA,0,3,-4\n";
  const std::string before = ReadAll(dir / "s.png");
  const CliResult refused = RunCli({"section", "-o", (dir / "s.png").string(), (dir / "bad.csv").string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("bad.csv:3:"), std::string::npos) << refused.err;
  EXPECT_EQ(ReadAll(dir / "s.png"), before);
  EXPECT_NE(RunCli({"section", "-o", (dir / "s.jpg").string(), line}).status, 0);
  fs::remove_all(dir);
}

// Soundings at one place leave no room in a section: refused by name, and
// no picture is written.
TEST(SectionCommand, RefusesSoundingsAtOnePlace) {
  const fs::path dir = fs::temp_directory_path() / ("kestrava_section_place_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "line.csv") << "station,x,AB/2,rhoa\nA,40,1,50\nA,40,3,40\nB,40,1,55\nB,40,3,42\n"
                                     "C,90,1,52\nC,90,3,41\n";
  for (const char* show : {"pseudo", "both"}) {
    const CliResult run = RunCli({"section", "--show", show, "-o", (dir / "s.png").string(), (dir / "line.csv").string()});
    EXPECT_EQ(run.status, 1) << show;
    EXPECT_EQ(run.err,
              "kestrava-cli: soundings stand at one place, 40 m along the line (A, B): a section needs each sounding "
              "at a place of its own\n");
    EXPECT_FALSE(fs::exists(dir / "s.png"));
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kestrava
