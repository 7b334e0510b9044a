#include "profile/section_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "layer_models.h"
#include "profile/colour_map.h"

namespace kestrava {
namespace {

TEST(SectionGeometry, StationSpansReachHalfWayToTheNeighbours) {
  EXPECT_EQ(StationSpans({0, 100, 300}),
            (std::vector<StationSpan>{{0, -50, 50}, {100, 50, 200}, {300, 200, 400}}));
  EXPECT_EQ(StationSpans({40}), (std::vector<StationSpan>{{40, 30, 50}}));
  EXPECT_TRUE(StationSpans({}).empty());
}

// A section gives each station a stretch of its own: soundings at one place
// are named, as is a line whose stretches reach beyond the doubles.
TEST(SectionGeometry, PlacesNoSectionCanShowAreNamed) {
  const struct {
    std::vector<double> distances;
    std::optional<std::string> problem;
  } cases[] = {
      {{0, 100, 300}, std::nullopt},
      {{0, 0, 100}, "soundings stand at one place, 0 m along the line (S1, S2): a section needs each sounding at a "
                    "place of its own"},
      {{0, 50, 50, 50, 50, 50, 100},
       "soundings stand at one place, 50 m along the line (S2, S3, S4 and 2 more): a section needs each sounding at "
       "a place of its own"},
      {{-1.7e308, -1.6e308}, "the line from sounding 'S1' to sounding 'S2' reaches beyond any distance a section can "
                             "show: check their x and y"},
  };
  for (const auto& c : cases) {
    SoundingLine line;
    for (std::size_t i = 0; i < c.distances.size(); ++i) {
      LineStation station;
      station.name = "S" + std::to_string(i + 1);
      station.distance = c.distances[i];
      line.stations.push_back(station);
    }
    EXPECT_EQ(SectionPlaceProblem(line), c.problem);
  }
}

// Two stations: the tiles of each reach half-way in log AB/2 to the next
// spacing; the twice-measured AB/2 of two MN/2 segments is one tile at the
// geometric mean.
TEST(SectionGeometry, PseudoSectionTiles) {
  SoundingLine line;
  LineStation a;
  a.name = "A";
  a.distance = 0;
  a.data = TSoundingData({0, 1, 4, 4, 16}, {0, 10, 20, 80, 30});
  LineStation b;
  b.name = "B";
  b.distance = 200;
  b.data = TSoundingData({0, 10}, {0, 100});
  line.stations = {a, b};
  const std::vector<PseudoSectionCell> cells = PseudoSectionCells(line);
  const double r10 = std::sqrt(10.0);
  const std::vector<PseudoSectionCell> expected = {
      {0, -100, 100, 0.5, 2, 1, 10},
      {0, -100, 100, 2, 8, 4, 40},
      {0, -100, 100, 8, 32, 16, 30},
      {1, 100, 300, 10 / r10, 10 * r10, 10, 100},
  };
  ASSERT_EQ(cells.size(), expected.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cells[i].station, expected[i].station);
    EXPECT_DOUBLE_EQ(cells[i].left, expected[i].left);
    EXPECT_DOUBLE_EQ(cells[i].right, expected[i].right);
    EXPECT_DOUBLE_EQ(cells[i].ab2Top, expected[i].ab2Top);
    EXPECT_DOUBLE_EQ(cells[i].ab2Bottom, expected[i].ab2Bottom);
    EXPECT_DOUBLE_EQ(cells[i].rhoa, expected[i].rhoa);
  }
}

using test::Model;

// Columns to each boundary's depth, the half-spaces to the section's
// bottom; bands join neighbours of the same layer count only.
TEST(SectionGeometry, InterpretedSectionByDepth) {
  const std::vector<StationModel> stations = {
      {0, std::nullopt, Model({100, 10}, {5})},
      {100, std::nullopt, Model({50, 20}, {10})},
      {200, std::nullopt, Model({30, 60, 90}, {2, 20})},
  };
  EXPECT_DOUBLE_EQ(SectionDepth(stations), 33);
  const InterpretedSection section = MakeInterpretedSection(stations, 0.5, 30);
  EXPECT_FALSE(section.byElevation);
  EXPECT_EQ(section.top, 0);
  EXPECT_EQ(section.bottom, 30);
  EXPECT_EQ(section.blocks, (std::vector<SectionBlock>{{0, 1, -25, 25, 0, 5, 100},
                                                       {0, 2, -25, 25, 5, 30, 10},
                                                       {1, 1, 75, 125, 0, 10, 50},
                                                       {1, 2, 75, 125, 10, 30, 20},
                                                       {2, 1, 175, 225, 0, 2, 30},
                                                       {2, 2, 175, 225, 2, 22, 60},
                                                       {2, 3, 175, 225, 22, 30, 90}}));
  ASSERT_EQ(section.bands.size(), 2u);
  EXPECT_EQ(section.bands[0], (SectionBand{0, 1, 25, 75, 0, 5, 0, 10, std::sqrt(5000.0)}));
  EXPECT_EQ(section.bands[1], (SectionBand{0, 2, 25, 75, 5, 30, 10, 30, std::sqrt(200.0)}));
}

// With every elevation the levels are elevations: boundaries hang from each
// station's ground, and one below the section's bottom is cut there.
TEST(SectionGeometry, InterpretedSectionByElevation) {
  const std::vector<StationModel> stations = {{0, 110.0, Model({100, 10}, {5})}, {50, 100.0, Model({50, 20}, {40})}};
  const InterpretedSection section = MakeInterpretedSection(stations, 1.0, 30);
  EXPECT_TRUE(section.byElevation);
  EXPECT_EQ(section.top, 110);
  EXPECT_EQ(section.bottom, 80);
  EXPECT_EQ(section.blocks, (std::vector<SectionBlock>{{0, 1, -25, 25, 110, 105, 100},
                                                       {0, 2, -25, 25, 105, 80, 10},
                                                       {1, 1, 25, 75, 100, 80, 50},
                                                       {1, 2, 25, 75, 80, 80, 20}}));
}

// Half-way between two stations the log resistivity is the mean of theirs
// at the same depth below the ground; above the ground there is none.
TEST(SectionGeometry, ContinuousResistivity) {
  const std::vector<StationModel> byDepth = {{0, std::nullopt, Model({10, 1000}, {10})},
                                             {100, std::nullopt, Model({40, 1000}, {20})}};
  const struct {
    double x;
    double depth;
    double rho;
  } cases[] = {{0, 5, 10}, {100, 5, 40}, {50, 5, 20}, {50, 15, 200}, {25, 30, 1000}, {-40, 5, 10}, {300, 15, 40}};
  for (const auto& c : cases) EXPECT_NEAR(*ContinuousResistivity(byDepth, false, c.x, c.depth), c.rho, 1e-9) << c.x << " " << c.depth;

  const std::vector<StationModel> byElevation = {{0, 110.0, Model({10, 1000}, {10})}, {100, 90.0, Model({10, 1000}, {10})}};
  EXPECT_FALSE(ContinuousResistivity(byElevation, true, 50, 101));  // the ground is at 100 there
  EXPECT_NEAR(*ContinuousResistivity(byElevation, true, 50, 95), 10, 1e-9);
  EXPECT_NEAR(*ContinuousResistivity(byElevation, true, 50, 89), 1000, 1e-9);
  EXPECT_FALSE(ContinuousResistivity({}, false, 0, 0));
}

TEST(ColourMap, EndsAndScale) {
  EXPECT_EQ(Viridis(0), (Rgb{0x44, 0x01, 0x54}));
  EXPECT_EQ(Viridis(1), (Rgb{0xFD, 0xE7, 0x25}));
  EXPECT_EQ(Viridis(-3), Viridis(0));
  // Lightness grows along the map: what makes it readable in grey.
  double previous = -1;
  for (int i = 0; i <= 20; ++i) {
    const Rgb c = Viridis(i / 20.0);
    const double luma = 0.299 * c.red + 0.587 * c.green + 0.114 * c.blue;
    EXPECT_GT(luma, previous) << i;
    previous = luma;
  }

  const LogColourScale scale = LogColourScale::Around({13, 170});
  EXPECT_EQ(scale.Low(), 10);
  EXPECT_EQ(scale.High(), 200);
  EXPECT_DOUBLE_EQ(scale.Position(10), 0);
  EXPECT_DOUBLE_EQ(scale.Position(std::sqrt(2000.0)), 0.5);
  EXPECT_EQ(scale.Position(1e6), 1);
  EXPECT_EQ(scale.Ticks(), (std::vector<double>{10, 20, 50, 100, 200}));
  EXPECT_EQ(LogColourScale(3, 30000).Ticks(), (std::vector<double>{10, 100, 1000, 10000}));
  const LogColourScale single = LogColourScale::Around({50});
  EXPECT_NEAR(single.Low() * single.High(), 2500, 1e-9);
}

}  // namespace
}  // namespace kestrava
