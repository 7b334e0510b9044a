#include "data/res2dinv_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "data/sounding_file.h"
#include "data/workbook.h"

namespace kestrava {

namespace {

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// A general-array file without chargeability: the header's nine lines, then
// the readings from line 10.
std::string GeneralArray(const std::string& readings, const char* measurement = "0", const char* count = "1") {
  return std::string("test line\n1.0\n11\n0\nType of measurement (0=app. resistivity,1=resistance)\n") + measurement +
         "\n" + count + "\n0\n0\n" + readings;
}

// What the window and the command line read, as they read it.
SoundingFileParse Read(const std::string& bytes, std::string& note) {
  return ParseSoundingFile(SoundingTextOf(bytes, {}, note));
}

TEST(Res2DInvGeneralArray, ReadsTheReadingsAboutOneMidpointAsAGeneralSoundingWithChargeability) {
  std::string note;
  const SoundingFileParse parse = Read(FileText(KESTRAVA_RES2DINV "/ves12_ip.dat"), note);
  ASSERT_FALSE(parse.refusal) << parse.refusal->message;
  EXPECT_EQ(note, "Res2DInv general array, 5 readings, 1 sounding, chargeability: yes");
  const TSoundingData& data = parse.data;
  ASSERT_EQ(data.Count(), 5);
  EXPECT_EQ(data.Array(), ElectrodeArray::General);
  // C1 47, C2 53, P1 49, P2 51.
  EXPECT_EQ(data.Spacing(1).am, 2.0);
  EXPECT_EQ(data.Spacing(1).an, 4.0);
  EXPECT_EQ(data.Spacing(1).bm, 4.0);
  EXPECT_EQ(data.Spacing(1).bn, 2.0);
  EXPECT_EQ(data.AB2(1), 3.0);
  EXPECT_EQ(data.Spacing(5).am, 39.0);
  EXPECT_EQ(data.Measured(3), 60.0);
  ASSERT_TRUE(data.HasChargeability());
  EXPECT_EQ(data.Chargeability(1), 4.1);
  EXPECT_EQ(data.Chargeability(4), 18.0);
}

TEST(Res2DInvGeneralArray, TurnsAResistanceIntoAnApparentResistivityWithTheGeometricFactor) {
  // AM = BN = 2, AN = BM = 4: K = 2 pi / (1/2 - 1/4 - 1/4 + 1/2) = 4 pi.
  std::string note;
  const SoundingFileParse parse = Read(GeneralArray("4 47 0 53 0 49 0 51 0 10\n0\n0\n", "1"), note);
  ASSERT_FALSE(parse.refusal) << parse.refusal->message;
  EXPECT_EQ(note, "Res2DInv general array, 1 reading, 1 sounding, chargeability: no");
  ASSERT_EQ(parse.data.Count(), 1);
  EXPECT_NEAR(parse.data.Measured(1), 125.66370614359172, 1e-9);
  EXPECT_FALSE(parse.data.HasChargeability());
}

TEST(Res2DInvGeneralArray, RefusesABrokenFileNamingTheLine) {
  const std::string ip = "test\n1.0\n11\n0\nType of measurement\n0\n1\n0\n1\nChargeability\n";
  const struct {
    const char* what;
    std::string bytes;
    const char* refusal;
  } cases[] = {
      {"three electrodes", GeneralArray("3 47 0 53 0 49 0 100\n"), "line 10: expected 4 electrodes (C1, C2, P1, P2), found 3"},
      {"a word for a number", GeneralArray("4 47 0 53 0 49 0 51 0 10\n4 45 0 55 0 4x9 0 51 0 11\n", "0", "2"),
       "line 11: field 6 (4x9) is not a number"},
      {"fewer readings than declared", GeneralArray("4 47 0 53 0 49 0 51 0 10\n4 45 0 55 0 49 0 51 0 11\n", "0", "3"),
       "line 12: the file ends after 2 of the 3 readings line 7 declares"},
      {"a zero line among the readings",
       GeneralArray("4 47 0 53 0 49 0 51 0 10\n0\n", "0", "2"), "line 11: expected 4 electrodes (C1, C2, P1, P2), found 0"},
      {"too few numbers", GeneralArray("4 47 0 53 0 49 0 51 0\n"), "line 10: expected 10 numbers"},
      {"P1 and P2 at one place", GeneralArray("4 0 0 10 0 3 0 3 0 100\n"),
       "line 10: the four positions have no finite geometric factor"},
      {"P1 on C1", GeneralArray("4 0 0 10 0 0 0 3 0 100\n"),
       "line 10: a current and a potential electrode stand at one x"},
      {"a resistance that overflows", GeneralArray("4 47 0 53 0 49 0 51 0 1e308\n", "1"),
       "line 10: the resistance times the geometric factor overflows"},
      {"a measurement type of 2", GeneralArray("4 47 0 53 0 49 0 51 0 10\n", "2"),
       "line 6: expected 0 (apparent resistivity) or 1 (resistance)"},
      {"no number of readings", GeneralArray("4 47 0 53 0 49 0 51 0 10\n", "0", "many"),
       "line 7: expected the number of readings"},
      {"integral chargeability", ip + "msec\n0.12 0.26\n4 47 0 53 0 49 0 51 0 10 5\n",
       "line 11: chargeability in msec is an integral chargeability"},
      {"chargeability missing from a reading", ip + "mV/V\n0.12 0.26\n4 47 0 53 0 49 0 51 0 10\n",
       "line 13: expected 11 numbers"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string note = "stale";
    try {
      SoundingTextOf(c.bytes, {}, note);
      ADD_FAILURE() << "read";
    } catch (const Res2DInvRefused& refused) {
      EXPECT_TRUE(std::string(refused.what()).starts_with(c.refusal)) << refused.what();
    }
  }
}

TEST(Res2DInvGeneralArray, TheTableReadersRefusalsNameTheFilesOwnLine) {
  std::string note;
  const SoundingFileParse parse = Read(GeneralArray("4 47 0 53 0 49 0 51 0 10\n4 45 0 55 0 49 0 51 0 -3\n", "0", "2"), note);
  ASSERT_TRUE(parse.refusal);
  EXPECT_EQ(parse.refusal->line, 11);
}

TEST(Res2DInvGeneralArray, OtherFilesAreNotTakenForIt) {
  const char* others[] = {
      "3\n1 100\n2 80\n4 70\n",                      // the data text
      "AB/2,rhoa\n1,100\n2,80\n11\n",                 // a table
      "title\n1.0\n7\n0\nType of measurement\n0\n",  // another array type
  };
  for (const char* other : others) EXPECT_FALSE(IsRes2DInvGeneralArray(other)) << other;
}

}  // namespace

}  // namespace kestrava
