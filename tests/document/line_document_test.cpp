// The line's owner as the profile window and the line commands share it:
// the lateral constraint read from its one text form, the results taken only
// for the line they were found for, and the sections made of them.
#include "document/line_document.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrava {
namespace {

TEST(LineDocument, ReadsTheLateralConstraintAsUsersWriteIt) {
  struct Case {
    const char* text;
    bool read;
    std::optional<LateralConstraint> constraint;
  };
  const Case cases[] = {
      {"20/100", true, LateralConstraint{0.2, 100}},
      {" 5/50\t", true, LateralConstraint{0.05, 50}},
      {"12.5/37.5", true, LateralConstraint{0.125, 37.5}},
      {"none", true, std::nullopt},
      {"20%", false, {}},
      {"20", false, {}},
      {"0/100", false, {}},
      {"20/0", false, {}},
      {"-5/100", false, {}},
      {"20/", false, {}},
      {"/100", false, {}},
      {"20/100/3", false, {}},
      {"", false, {}},
      {"None", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<LateralReading> reading = ReadLateral(c.text);
    ASSERT_EQ(reading.has_value(), c.read);
    if (!c.read) continue;
    ASSERT_EQ(reading->constraint.has_value(), c.constraint.has_value());
    if (!c.constraint) continue;
    EXPECT_DOUBLE_EQ(reading->constraint->variation, c.constraint->variation);
    EXPECT_DOUBLE_EQ(reading->constraint->distance, c.constraint->distance);
  }
  // The text form reads back, and the default is the one the window and the
  // commands offer.
  EXPECT_EQ(LateralText(LineRequest{}.constraint), "20/100");
  EXPECT_EQ(LineRequest{}.layers, 3);
  EXPECT_EQ(LateralText(std::nullopt), "none");
  EXPECT_EQ(LateralText(LateralConstraint{0.125, 37.5}), "12.5/37.5");
}

LineStation Station(const char* name, double x, double shift) {
  LineStation station;
  station.name = name;
  station.x = x;
  station.data = TSoundingData({0, 1, 2, 3, 5, 10, 20, 30, 100},
                               {0, 50, 46, 40 + shift, 35, 30, 40, 60, 150});
  return station;
}

SoundingLine ThreeStations() {
  return MakeSoundingLine({Station("A", 0, 0), Station("B", 80, 2), Station("C", 160, 4)});
}

// What the sections show, for each way the results came: found for this
// line, kept by a project, or found for a line before (dropped).
TEST(LineDocument, SectionsShowWhatWasFoundForTheLineShown) {
  const SoundingLine line = ThreeStations();
  const LineFit constrained = FitLine(line, {2, LateralConstraint{0.2, 100}});
  const LineFit alone = FitLine(line, {2, std::nullopt});
  const LineSmooth smooth = SmoothLine(line);
  ASSERT_EQ(smooth.models.size(), 3u);
  ASSERT_EQ(smooth.depths.size(), 3u);
  SavedLineFit kept{2, std::nullopt, alone.lateral, {}};

  struct Case {
    const char* name;
    std::optional<LineFit> fit;    // found for the line shown
    LineResults saved;             // kept by its project
    bool staleFit = false;         // found for the line before instead
    std::optional<LineSmooth> smooth;
    const char* fitText;           // how the models were fitted, before the χ²
    std::size_t models;
    std::size_t smoothModels;
  };
  const Case cases[] = {
      {"constrained", constrained, {}, false, std::nullopt, "2 layers, laterally constrained 20 % per 100 m, χ² ", 3,
       0},
      {"alone, with smooth models", alone, {}, false, smooth, "2 layers, each fitted alone, χ² ", 3, 3},
      {"kept by its project", std::nullopt, {kept, SavedLineSmooth{smooth.models, {}}}, false, std::nullopt,
       "2 layers, each fitted alone, χ² ", 3, 3},
      {"kept for another line", std::nullopt, {SavedLineFit{2, std::nullopt, {}, {}}, SavedLineSmooth{}}, false,
       std::nullopt, "", 0, 0},
      {"found for the line before", constrained, {}, true, smooth, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineDocument document;
    document.SetLine(line, "line.csv", c.saved);
    const std::uint64_t generation = document.Generation();
    if (c.staleFit) document.SetLine(line, "line.csv");
    if (c.fit) {
      EXPECT_EQ(document.SetFit(generation, *c.fit), !c.staleFit);
    }
    if (c.smooth) {
      EXPECT_EQ(document.SetSmooth(generation, *c.smooth), !c.staleFit);
    }
    const LineSections sections = document.Sections();
    EXPECT_EQ(document.Title(), "line.csv, 3 soundings");
    EXPECT_EQ(sections.fit.substr(0, std::string(c.fitText).size()), c.fitText);
    EXPECT_EQ(sections.fit.empty(), std::string(c.fitText).empty());
    ASSERT_EQ(sections.models.size(), c.models);
    ASSERT_EQ(sections.smooth.size(), c.smoothModels);
    for (std::size_t s = 0; s < c.models; ++s) {
      EXPECT_EQ(sections.models[s].distance, line.stations[s].distance);
      const LineFit& source = c.fit ? *c.fit : alone;
      EXPECT_EQ(sections.models[s].model, source.lateral.soundings[s].fit.model);
    }
    for (std::size_t s = 0; s < c.smoothModels; ++s) EXPECT_EQ(sections.smooth[s].model, smooth.models[s]);
    // A project keeps what the sections show.
    EXPECT_EQ(document.Results().fit.has_value(), c.models != 0);
    EXPECT_EQ(document.Results().smooth.has_value(), c.smoothModels != 0);
  }
  // The constraint says how the line was fitted beyond the prefix too.
  LineDocument document;
  document.SetLine(line, "line.csv");
  ASSERT_TRUE(document.SetFit(document.Generation(), constrained));
  EXPECT_NE(document.Sections().fit.find(" on each sounding's own noise estimate"), std::string::npos)
      << document.Sections().fit;
}

// A project's kept fit sets the request the window's controls then show.
TEST(LineDocument, AKeptFitIsTheRequestOfTheLine) {
  LineDocument document;
  document.SetRequest({4, LateralConstraint{0.1, 50}});
  const SoundingLine line = ThreeStations();
  const LineFit alone = FitLine(line, {2, std::nullopt});
  document.SetLine(line, "p.kestrava", {SavedLineFit{2, std::nullopt, alone.lateral, {}}, std::nullopt});
  EXPECT_EQ(document.Request().layers, 2);
  EXPECT_FALSE(document.Request().constraint.has_value());
  // A line without one keeps the request asked for before.
  document.SetRequest({4, LateralConstraint{0.1, 50}});
  document.SetLine(line, "line.csv");
  EXPECT_EQ(document.Request().layers, 4);
  EXPECT_EQ(LateralText(document.Request().constraint), "10/50");
}

}  // namespace
}  // namespace kestrava
