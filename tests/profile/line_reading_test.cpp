#include "profile/line_reading.h"

#include <gtest/gtest.h>

#include <string>

#include "data/sounding_refusal.h"
#include "data/workbook.h"

namespace kestrava {
namespace {

// Rows of three stations interleaved and out of order, a comment and a
// blank line among them: each station gets its own rows, in order.
TEST(LineReading, LongTableSplitsByStation) {
  const std::string table =
      "station;x (m);z;AB/2;rho_a\n"
      "S2;100;12,5;1;40\n"
      "S1;0;10;1;50\n"
      "# second spacing\n"
      "S2;100;12,5;3;35\n"
      "\n"
      "S1;0;10;3;45\n"
      "S3;250,5;11;2;60\n";
  const LineFileStations read = ReadLineStations(table, "line.csv");
  EXPECT_TRUE(read.placed);
  ASSERT_EQ(read.stations.size(), 3u);
  const struct {
    const char* name;
    double x;
    double z;
    std::vector<double> ab2;
    std::vector<double> rhoa;
  } expected[] = {{"S2", 100, 12.5, {1, 3}, {40, 35}}, {"S1", 0, 10, {1, 3}, {50, 45}}, {"S3", 250.5, 11, {2}, {60}}};
  for (std::size_t s = 0; s < 3; ++s) {
    const LineStation& station = read.stations[s];
    SCOPED_TRACE(station.name);
    EXPECT_EQ(station.name, expected[s].name);
    EXPECT_EQ(station.x, expected[s].x);
    EXPECT_EQ(station.elevation, expected[s].z);
    EXPECT_FALSE(station.y);
    ASSERT_EQ(station.data.Count(), static_cast<int>(expected[s].ab2.size()));
    for (int k = 1; k <= station.data.Count(); ++k) {
      EXPECT_EQ(station.data.AB2(k), expected[s].ab2[static_cast<std::size_t>(k - 1)]);
      EXPECT_EQ(station.data.Measured(k), expected[s].rhoa[static_cast<std::size_t>(k - 1)]);
    }
  }
}

// A general-array file of readings about several midpoints is a line: a
// station at each midpoint (readings a hair apart are one station's), its
// readings in the file's order, with their chargeability.
TEST(LineReading, GeneralArrayFileOfSeveralMidpoints) {
  const std::string file =
      "line 4\n1.0\n11\n0\nType of measurement (0=app. resistivity,1=resistance)\n0\n4\n0\n1\n"
      "Chargeability\nmV/V\n0.12 0.26\n"
      "4 47 0 53 0 49 0 51 0 120 4\n"
      "4 57 0 63 0 59 0 61 0 80 7\n"
      "4 45.0004 0 55.0004 0 49 0 51 0 95 5\n"
      "4 55 0 65 0 59 0 61 0 70 9\n"
      "0\n0\n";
  std::string note;
  const LineFileStations read = ReadLineStations(SoundingTextOf(file, {}, note), "line4.dat");
  EXPECT_EQ(note, "Res2DInv general array, 4 readings, 2 soundings, chargeability: yes");
  EXPECT_TRUE(read.placed);
  ASSERT_EQ(read.stations.size(), 2u);
  const struct {
    const char* name;
    double x;
    std::vector<double> rhoa;
    std::vector<double> m;
  } expected[] = {{"x=50", 50, {120, 95}, {4, 5}}, {"x=60", 60, {80, 70}, {7, 9}}};
  for (std::size_t s = 0; s < 2; ++s) {
    const LineStation& station = read.stations[s];
    SCOPED_TRACE(station.name);
    EXPECT_EQ(station.name, expected[s].name);
    EXPECT_EQ(station.x, expected[s].x);
    ASSERT_EQ(station.data.Count(), 2);
    EXPECT_EQ(station.data.Array(), ElectrodeArray::General);
    for (int k = 1; k <= 2; ++k) {
      EXPECT_EQ(station.data.Measured(k), expected[s].rhoa[static_cast<std::size_t>(k - 1)]);
      EXPECT_EQ(station.data.Chargeability(k), expected[s].m[static_cast<std::size_t>(k - 1)]);
    }
  }
}

// A long line of one row per station is read whole, each station at its own
// place with its own value, and a refusal still names the line of the file.
TEST(LineReading, LongTableOfOneRowStations) {
  constexpr int kStations = 100000;
  std::string table = "station,x,AB/2,rhoa\n";
  for (int i = 1; i <= kStations; ++i)
    table += "S" + std::to_string(i) + "," + std::to_string(10 * i) + ",1," + std::to_string(40 + i % 7) + "\n";
  const LineFileStations read = ReadLineStations(table, "line.csv");
  ASSERT_EQ(read.stations.size(), 100000u);
  const struct {
    std::size_t index;
    const char* name;
    double x;
    double rhoa;
  } expected[] = {{0, "S1", 10, 41}, {6, "S7", 70, 40}, {99999, "S100000", 1000000, 45}};
  for (const auto& e : expected) {
    const LineStation& station = read.stations[e.index];
    EXPECT_EQ(station.name, e.name);
    EXPECT_EQ(station.x, e.x);
    ASSERT_EQ(station.data.Count(), 1);
    EXPECT_EQ(station.data.Measured(1), e.rhoa);
  }
  try {
    ReadLineStations(table + "S99999,999990,2,-3\n", "line.csv");
    ADD_FAILURE() << "not refused";
  } catch (const SoundingFileRefused& refused) {
    EXPECT_EQ(refused.Refusal(), (SoundingFileRefusal{100002, 4, "the rhoa column holds '-3', expected a number above 0"}));
  }
}

// A sounding file of its own is one station; it is placed only where it
// says its x.
TEST(LineReading, SingleSoundingFiles) {
  const LineFileStations text = ReadLineStations("2\n1 50 0\n2 45 0\n", "ves1");
  ASSERT_EQ(text.stations.size(), 1u);
  EXPECT_FALSE(text.placed);
  EXPECT_EQ(text.stations[0].name, "ves1");
  EXPECT_EQ(text.stations[0].data.Count(), 2);

  const LineFileStations plain = ReadLineStations("AB/2,rhoa,err\n1,50,3\n2,45,3\n", "ves2");
  EXPECT_FALSE(plain.placed);
  EXPECT_TRUE(plain.stations[0].data.HasErrors());

  const LineFileStations placed = ReadLineStations("\xEF\xBB\xBFx,y,AB/2,rhoa\r\n5,7,1,50\r\n5,7,2,45\r\n", "ves3");
  ASSERT_EQ(placed.stations.size(), 1u);
  EXPECT_TRUE(placed.placed);
  EXPECT_EQ(placed.stations[0].name, "ves3");
  EXPECT_EQ(placed.stations[0].x, 5);
  EXPECT_EQ(placed.stations[0].y, 7.0);
}

// The file's station details go with its soundings, placed or not; a table
// naming its stations in a column gives none of them the file's one name.
TEST(LineReading, TheFilesStationDetailsGoWithItsSoundings) {
  const std::string head = "# name: VES 3\n# line: L1\n# operator: Ana\n";
  for (const std::string& body : {std::string("AB/2,rhoa\n1,50\n2,45\n"), std::string("x,z,AB/2,rhoa\n5,9,1,50\n5,9,2,45\n")}) {
    SCOPED_TRACE(body);
    const LineFileStations read = ReadLineStations(head + body, "ves3");
    ASSERT_EQ(read.stations.size(), 1u);
    EXPECT_EQ(read.stations[0].data.Station().name, "VES 3");
    EXPECT_EQ(read.stations[0].data.Station().operatorName, "Ana");
  }
  const LineFileStations table = ReadLineStations(head + "station,x,AB/2,rhoa\nA,0,1,50\nB,5,1,40\n", "line");
  ASSERT_EQ(table.stations.size(), 2u);
  for (const LineStation& station : table.stations) {
    EXPECT_EQ(station.data.Station().name, "");
    EXPECT_EQ(station.data.Station().line, "L1");
  }
}

// Every refusal names the line of the file and the column, the sounding
// table's own messages included.
TEST(LineReading, RefusalsNameTheirPlace) {
  const struct {
    std::string table;
    SoundingFileRefusal refusal;
  } cases[] = {
      {"station,x,AB/2,rhoa\nA,0,1,50\nA,10,2,45\n",
       {3, 2, "the x column holds '10', expected '0' as on line 2 for station 'A'"}},
      {"station,x,AB/2,rhoa\nA,0,1,50\nB,n/a,2,45\n", {3, 2, "the x column holds 'n/a', expected a number"}},
      {"station,x,AB/2,rhoa\nA,0,1,50\n,0,2,45\n", {3, 1, "the station column is empty, expected the sounding's name"}},
      {"station,x,AB/2,rhoa\nA,0,1,50\nB,5,1,50\nB,5,2,x\n",
       {4, 4, "the rhoa column holds 'x', expected a number above 0"}},
      {"station,y,AB/2,rhoa\nA,0,1,50\n", {1, 2, "the header has a y column but no x column"}},
      {"station,x,X,AB/2,rhoa\nA,0,0,1,50\n", {1, 3, "the header names the x column twice"}},
      // Blank and comment lines are counted, never kept.
      {"\n# line 7\nstation,x,AB/2,rhoa\n\nA,0,1,50\n\n\nB,5,1,50\n# B\nB,5,2,x\n",
       {10, 4, "the rhoa column holds 'x', expected a number above 0"}},
      {"station,x,AB/2,rhoa\n\n# note\nA,0,1,50" + std::string(1500, ',') + "\n",
       {4, 1001, "the line holds more than 1000 cells, expected at most 1000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    try {
      ReadLineStations(c.table, "f");
      ADD_FAILURE() << "not refused";
    } catch (const SoundingFileRefused& refused) {
      EXPECT_EQ(refused.Refusal(), c.refusal);
    }
  }
}

// A table's array comment gives every station its array, as it gives a
// sounding file's; it is no station detail, and must agree with the array
// asked for.
TEST(LineReading, TheArrayCommentGoesWithEveryStation) {
  const std::string table = "# line: L2\n# array: dipole-dipole\nstation,x,a,n,rhoa\nA,0,5,1,80\nA,0,5,2,50\nB,10,5,1,70\n";
  const LineFileStations read = ReadLineStations(table, "dd");
  ASSERT_EQ(read.stations.size(), 2u);
  for (const LineStation& station : read.stations) {
    EXPECT_EQ(station.data.Array(), ElectrodeArray::DipoleDipole);
    EXPECT_EQ(station.data.Station().line, "L2");
    EXPECT_TRUE(station.data.Station().other.empty());
  }
  EXPECT_EQ(read.stations[0].data.Count(), 2);
  EXPECT_EQ(ReadLineStations(table, "dd", ElectrodeArray::DipoleDipole).stations[1].data.Array(),
            ElectrodeArray::DipoleDipole);
  try {
    ReadLineStations(table, "dd", ElectrodeArray::Wenner);
    ADD_FAILURE() << "not refused";
  } catch (const SoundingFileRefused& refused) {
    EXPECT_EQ(refused.Refusal(),
              (SoundingFileRefusal{2, 0, "the array comment names a dipole-dipole sounding; expected a Wenner sounding, as asked for"}));
  }
}

// Blanks as the separator: a unit after a name is no column of the rows.
TEST(LineReading, BlankSeparatedHeaderWithUnits) {
  const LineFileStations read = ReadLineStations("station x (m) AB/2 (m) rhoa (ohm.m)\nA 20 1 50\nA 20 2 40\n", "f");
  ASSERT_EQ(read.stations.size(), 1u);
  EXPECT_EQ(read.stations[0].x, 20);
  EXPECT_EQ(read.stations[0].data.Measured(2), 40);
}

LineStation Station(std::string name, double x, std::optional<double> y = std::nullopt) {
  LineStation station;
  station.name = std::move(name);
  station.x = x;
  station.y = y;
  station.data = TSoundingData({0, 1}, {0, 50});
  return station;
}

TEST(SoundingLine, OrdersAndMeasuresTheLine) {
  const SoundingLine byX = MakeSoundingLine({Station("C", 300), Station("A", 0), Station("B", 120)});
  std::vector<std::pair<std::string, double>> got;
  for (const LineStation& s : byX.stations) got.emplace_back(s.name, s.distance);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, double>>{{"A", 0}, {"B", 120}, {"C", 300}}));

  // With y the order given is the path: 3-4-5 steps.
  const SoundingLine path = MakeSoundingLine({Station("A", 0, 0), Station("B", 3, 4), Station("C", 3, 10)});
  got.clear();
  for (const LineStation& s : path.stations) got.emplace_back(s.name, s.distance);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, double>>{{"A", 0}, {"B", 5}, {"C", 11}}));
}

TEST(SoundingLine, RefusesWhatIsNoLine) {
  EXPECT_THROW(MakeSoundingLine({}), LineRefused);
  EXPECT_THROW(MakeSoundingLine({Station("A", 0), Station("A", 10)}), LineRefused);
  EXPECT_THROW(MakeSoundingLine({Station("A", 0, 1), Station("B", 10)}), LineRefused);
  LineStation empty = Station("E", 0);
  empty.data = TSoundingData();
  EXPECT_THROW(MakeSoundingLine({empty}), LineRefused);
}

// Every name shared, a long list cut short; a line beyond the doubles, along
// x or along the path through x and y.
TEST(SoundingLine, RefusalsNameTheSoundings) {
  std::vector<LineStation> shared;
  for (const char* name : {"A", "B", "A", "C", "B", "D", "C", "E", "F", "D", "F"}) shared.push_back(Station(name, 0));
  const struct {
    std::vector<LineStation> stations;
    const char* message;
  } cases[] = {
      {{Station("A", 0), Station("A", 10)}, "soundings share a name (A): give each sounding a name of its own"},
      {shared, "soundings share names (A, B, C and 2 more): give each sounding a name of its own"},
      {{Station("W", -1.5e308), Station("M", 0), Station("E", 1.5e308)},
       "the line from sounding 'W' to sounding 'E' is longer than any distance can be: check their x and y"},
      {{Station("A", 0, 0), Station("B", 1.5e308, 0), Station("C", 0, 0)},
       "the line from sounding 'A' to sounding 'C' is longer than any distance can be: check their x and y"},
  };
  for (const auto& c : cases) {
    try {
      MakeSoundingLine(c.stations);
      ADD_FAILURE() << "not refused: " << c.message;
    } catch (const LineRefused& refused) {
      EXPECT_EQ(std::string(refused.what()), c.message);
    }
  }
}

TEST(SoundingLine, ListedNamesStayFew) {
  const struct {
    std::vector<std::string> names;
    const char* listed;
  } cases[] = {
      {{}, ""},
      {{"A"}, "A"},
      {{"A", "B", "C", "D"}, "A, B, C, D"},
      {{"A", "B", "C", "D", "E"}, "A, B, C and 2 more"},
  };
  for (const auto& c : cases) EXPECT_EQ(ListedNames(c.names), c.listed);
}

}  // namespace
}  // namespace kestrava
