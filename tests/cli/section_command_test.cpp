// kestrava-cli section in-process, and the sections' pixels: each tile and
// layer in the colour of its value on the shared scale.
#include <gtest/gtest.h>

#include <QImage>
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
