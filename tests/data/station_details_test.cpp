// Station details from a field sheet's comment lines, and back.
#include <gtest/gtest.h>

#include "data/sounding_file.h"
#include "data/station_details.h"

namespace kestrava {
namespace {

constexpr const char* kFieldSheet =
    "\xEF\xBB\xBF# Station: VES 4\n"
    "# VES 4, exported from the logger\n"
    "#   Profile :  L2  \n"
    "# Easting: 512034.5\n"
    "# northing: 7123456\n"
    "# EPSG: 32735\n"
    "# Lat: -25.12\n"
    "# Elev: 1420 m\n"
    "# Date: 2026-05-03\n"
    "# Observer: T. Mokoena\n"
    "# Client: Kleinfontein farm\n"
    "# Instrument: ABEM SAS 1000\n"
    "# Note: dry season\n"
    "# Farm: Kleinfontein 12\n"
    "# station: VES 5\n"
    "# remarks: cattle nearby\n"
    "# time:\n"
    "AB/2 (m);MN/2 (m);rho_a (ohm.m)\n"
    "2;0,5;48,9\n"
    "# 3: this line's colon follows a number, so it is a remark\n"
    "3;0,5;47,6\n";

TEST(StationDetails, FieldSheetCommentsFillTheStationAndKeepUnknownKeys) {
  const SoundingFileParse parse = ParseSoundingFile(kFieldSheet);
  ASSERT_FALSE(parse.refusal);
  ASSERT_EQ(parse.data.Count(), 2);
  const StationDetails& station = parse.data.Station();
  EXPECT_EQ(station.name, "VES 4");
  EXPECT_EQ(station.line, "L2");
  EXPECT_EQ(station.x, "512034.5");
  EXPECT_EQ(station.y, "7123456");
  EXPECT_EQ(station.crs, "32735");
  EXPECT_EQ(station.latitude, "-25.12");
  EXPECT_EQ(station.longitude, "");
  EXPECT_EQ(station.elevation, "1420 m");
  EXPECT_EQ(station.date, "2026-05-03");
  EXPECT_EQ(station.operatorName, "T. Mokoena");
  EXPECT_EQ(station.client, "Kleinfontein farm");
  EXPECT_EQ(station.instrument, "ABEM SAS 1000");
  EXPECT_EQ(station.notes, "dry season\ncattle nearby");
  // A key the program does not know, and a known one given again, are kept
  // as they were written; a key without a value and a remark are not keys.
  const std::vector<std::pair<std::string, std::string>> other{{"Farm", "Kleinfontein 12"}, {"station", "VES 5"}};
  EXPECT_EQ(station.other, other);
}

TEST(StationDetails, CommentLinesReadBackToTheSameDetails) {
  StationDetails station;
  station.name = "VES: 7";  // a colon in a value stays in the value
  station.crs = "WGS 84 / UTM 35S";
  station.operatorName = "A";
  station.notes = "first line\r\nsecond line";
  station.other = {{"Farm", "Kleinfontein\nnorth"}};
  const std::string lines = StationCommentLines(station);
  EXPECT_EQ(lines,
            "# name: VES: 7\n# crs: WGS 84 / UTM 35S\n# operator: A\n# notes: first line\n# notes: second line\n"
            "# Farm: Kleinfontein north\n");
  StationDetails expected = station;
  expected.notes = "first line\nsecond line";
  expected.other = {{"Farm", "Kleinfontein north"}};
  EXPECT_EQ(ReadStationComments(lines), expected);
  EXPECT_TRUE(StationDetails{}.Empty());
  EXPECT_EQ(StationCommentLines(StationDetails{}), "");
}

TEST(StationDetails, TheDataTextTakesCommentsAboveItsCountLine) {
  const SoundingFileParse parse = ParseSoundingFile("# client: Water board\n2\n1 10 0\n2 12 0\n");
  ASSERT_FALSE(parse.refusal);
  EXPECT_EQ(parse.data.Station().client, "Water board");
}

}  // namespace
}  // namespace kestrava
