// What reading a large file costs beside the file itself: lines that are
// never read (blank lines, what follows a data text) must cost nothing, so
// memory stays a small multiple of the file's size whatever it holds.
#include <gtest/gtest.h>

#include <string>

#include "allocation_probe.h"
#include "data/sounding_file.h"

namespace kestrava {
namespace {

// Two million blank lines: as a list of strings they took 32 bytes each,
// over 30 times the file.
std::string WithBlankLines(std::string text) { return text + std::string(std::size_t{2} << 20, '\n'); }

TEST(LargeInput, BlankLinesCostNothingBesideTheFile) {
  struct Case {
    const char* name;
    std::string text;
    int points;  // 0: refused
  };
  const Case cases[] = {
      {"a table", WithBlankLines("AB/2,rhoa\n5,50\n\n10,40\n"), 2},
      {"blank lines before a table", "\n\n" + WithBlankLines("") + "AB/2,rhoa\n5,50\n", 1},
      {"a data text", WithBlankLines("2\n5 50 0\n10 40 0\n"), 2},
      {"a count the blank lines do not fill", WithBlankLines("100000000\n5 50 0\n"), 0},
  };
  for (const Case& c : cases) {
    ResetPeakHeld();
    const SoundingFileParse parse = ParseSoundingFile(c.text);
    EXPECT_LT(PeakHeldSinceReset(), c.text.size() / 4) << c.name;
    EXPECT_EQ(parse.refusal.has_value(), c.points == 0) << c.name;
    EXPECT_EQ(parse.data.Count(), c.points) << c.name;
  }
}

}  // namespace
}  // namespace kestrava
