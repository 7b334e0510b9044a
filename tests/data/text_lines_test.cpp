#include "data/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrava {

namespace {

struct LinesCase {
  const char* text;
  std::vector<std::string> lines;
};

const LinesCase kCases[] = {
    {"", {}},
    {"26", {"26"}},
    {"26\n", {"26"}},  // a final line break adds no empty line
    {"26\n\n", {"26", ""}},
    {"\n", {""}},
    {"a\nb", {"a", "b"}},
    {"a\r\nb\r\n", {"a", "b"}},
    {"a\rb\r", {"a", "b"}},
    {"a\r\r\nb", {"a", "", "b"}},
    {"a\n\rb", {"a", "", "b"}},
};

TEST(SplitTextLines, FollowsTheTextListConventionForEveryLineBreak) {
  for (const LinesCase& c : kCases) EXPECT_EQ(SplitTextLines(c.text), c.lines) << '"' << c.text << '"';
}

TEST(JoinTextLines, GivesBackTheSameLinesWhenSplitAgain) {
  for (const LinesCase& c : kCases) EXPECT_EQ(SplitTextLines(JoinTextLines(c.lines)), c.lines);
  EXPECT_EQ(JoinTextLines({"26", "  5.0"}), "26\n  5.0\n");
}

}  // namespace

}  // namespace kestrava
