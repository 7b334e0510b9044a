#pragma once
// The arguments naming what a command reads, FILE with --array and --error,
// and the reading: a sounding file with the one sounding reader
// (data/sounding_file.h), or a Kestrava project (files/project_file.h).
#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

#include "cli/command_streams.h"
#include "data/sounding_data.h"
#include "files/project.h"
#include "inversion/data_view.h"

namespace kestrava {

struct SoundingInputArguments {
  std::string path;   // "-" for standard input
  std::string array;  // --array as given, empty when not given
  std::string errorPercent;  // --error as given, empty when not given
  std::vector<int> drop;     // --drop: points (1-based) left out of the fits
  std::string station;       // --station: the sounding of a project of several
  std::string sheet;         // --sheet: the sheet of a workbook, empty for its first
};

// Declares FILE, --array (schlumberger, wenner, dipole-dipole, pole-dipole,
// pole-pole, general) and --station NAME on command.
void AddSoundingInputArguments(CLI::App& command, SoundingInputArguments& input);

// Declares --array on command: any array's key (ElectrodeArrayKey), in any
// case, stored as the key.
void AddArrayOption(CLI::App& command, std::string& array, const std::string& help);

// The array --array named; nothing where it was not given.
std::optional<ElectrodeArray> ArrayArgument(const std::string& text);

// Declares --error PCT on a command that fits: the error of every measured
// value, in place of an err column.
void AddErrorOption(CLI::App& command, SoundingInputArguments& input);

// Declares --drop N,M on a command that fits (AddErrorOption declares it
// too): points left out of the fit, numbered as the tables number them.
void AddDropOption(CLI::App& command, SoundingInputArguments& input);

// What FILE holds: its sounding and, where FILE is a project (JSON whose
// "format" is "kestrava-project", whatever its name), the project's
// sounding: the one of --station, or the only one.
struct SoundingInput {
  TSoundingData data;
  std::optional<ProjectSounding> project;
};

// Reads input.path: a project's data set (with its MN/2, errors and array),
// or a sounding file with ParseSoundingFile; with --error's percentage for
// every point where it was given. What the reader converted (a unit) is
// said on streams.err. Throws CommandError naming the input, and for a
// sounding file the line, as compilers do ("data.txt:5: Error reading AB/2
// data"); --array must agree with a project's array as with a table's. A
// project of several soundings needs --station, and is refused without it
// (or with a name it does not hold) by a message listing its stations; a
// sounding file is a project of one, whose sounding --station must name.
SoundingInput ReadSoundingInput(const SoundingInputArguments& input, const CommandStreams& streams);

// The sounding alone.
TSoundingData ReadSoundingFile(const SoundingInputArguments& input, const CommandStreams& streams);

// The data as smooth and layers compute from them (inversion/data_view.h):
// those read, and where FILE is a project, as its Interpretation page
// decided them: its data error unless --error is given, and the robust
// weights and segment factors of its saved fit while its boxes ask for them.
// The window's Smooth and Suggest layers see the same.
DataView InputView(const SoundingInput& read, const SoundingInputArguments& input);

// The data set the fits of fit, equivalence and report take, as the window's
// Fit and Auto fit take theirs: every point, the left-out ones flagged, with
// the error it is weighted by (a project's data error unless --error is
// given). A fit finds its own robust weights and segment factors.
TSoundingData FitInputData(const SoundingInput& read, const SoundingInputArguments& input);

}  // namespace kestrava
