#pragma once
// The sounding a command reads: its FILE argument and --array, read with the
// one sounding reader (data/sounding_file.h).
#include <CLI/CLI.hpp>

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "data/sounding_data.h"

namespace kestrava {

struct SoundingInputArguments {
  std::string path;   // "-" for standard input
  std::string array;  // --array as given, empty when not given
  std::string errorPercent;  // --error as given, empty when not given
  std::vector<int> drop;     // --drop: points (1-based) left out of the fits
};

// Declares FILE and --array schlumberger|wenner on command.
void AddSoundingInputArguments(CLI::App& command, SoundingInputArguments& input);

// Declares --error PCT on a command that fits: the error of every measured
// value, in place of an err column.
void AddErrorOption(CLI::App& command, SoundingInputArguments& input);

// Declares --drop N,M on a command that fits (AddErrorOption declares it
// too): points left out of the fit, numbered as the tables number them.
void AddDropOption(CLI::App& command, SoundingInputArguments& input);

// Reads input.path with ParseSoundingFile, with --error's percentage for
// every point where it was given and the --drop points left out. Throws CommandError, naming the input and
// the line as compilers do ("data.txt:5: Error reading AB/2 data").
TSoundingData ReadSoundingFile(const SoundingInputArguments& input, std::istream& stdinStream);

}  // namespace kestrava
