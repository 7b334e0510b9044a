#pragma once
// The soundings of a line as the line commands read them: several files, each
// one sounding or a long table with a station column, in the order given; or
// a project of several soundings.
#include <CLI/CLI.hpp>

#include <istream>
#include <string>
#include <vector>

#include "cli/command_streams.h"
#include "profile/line_reading.h"
#include "profile/sounding_line.h"

namespace kestrava {

struct LineInputArguments {
  std::vector<std::string> paths;
  std::string array;         // --array as given, empty when not given
  std::string errorPercent;  // --error as given, empty when not given
  double spacing = kDefaultStationSpacing;  // --spacing: between soundings that say no x
  std::string sheet;         // --sheet: the sheet of every workbook, empty for its first
};

// Declares FILES..., --array, --error and --spacing on command.
void AddLineInputArguments(CLI::App& command, LineInputArguments& input);

// Reads every file with the line reader (profile/line_reading.h); a Kestrava
// project, given alone, is read as the line of its soundings instead
// (files/project_line.h). A file without an x column is one
// sounding named by its file name; where no file gives an x the soundings
// stand --spacing apart in the order given, and a mix of files with and
// without x is refused (a line half placed is no line). Throws CommandError
// naming the file and line ("line.csv:7: the x column holds ..."). Each
// unit conversion is said on streams.err, as for a single sounding.
SoundingLine ReadLineFiles(const LineInputArguments& input, const CommandStreams& streams);

}  // namespace kestrava
