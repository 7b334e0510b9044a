#pragma once
// The program's --help as a list to choose from: every line within 100
// characters, and each command on one line of its own with its summary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/help_texts.h"
#include "data/text_lines.h"

namespace kestrava::test {

// The commands the help lists, in its order; checks every line on the way.
inline std::vector<std::string> ListedCommands(const std::string& help) {
  const std::vector<std::string> lines = SplitTextLines(help);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 100u) << line;
  std::vector<std::string> commands;
  bool inList = false;
  for (const std::string& line : lines) {
    if (line == "Subcommands:") {
      inList = true;
      continue;
    }
    if (!inList) continue;
    if (line.empty()) break;  // the list ends before the footer
    // "  name   summary": nothing of a command may run on to a line of its own.
    const std::size_t end = line.find(' ', 2);
    EXPECT_TRUE(line.starts_with("  ") && line[2] != ' ' && end != std::string::npos) << line;
    if (end == std::string::npos) continue;
    const std::string command = line.substr(2, end - 2);
    const std::string_view summary = CommandSummaryText(command);
    EXPECT_FALSE(summary.empty()) << line;
    EXPECT_TRUE(line.ends_with(summary)) << line;
    commands.push_back(command);
  }
  return commands;
}

}  // namespace kestrava::test
