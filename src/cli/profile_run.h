#pragma once
// What the line commands share: the layer count, the lateral constraint, the
// files, and the run of the independent and the constrained fits.
#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

#include "cli/command_streams.h"
#include "cli/line_input.h"
#include "profile/lateral_inversion.h"
#include "profile/line_weights.h"

namespace kestrava {

struct ProfileArguments {
  int layers = 3;
  std::string lateral = "20/100";  // PCT/DIST, or none
  bool quiet = false;
  LineInputArguments input;
};

// Declares --layers (required where layersRequired), --lateral, --quiet and
// the files.
void AddProfileArguments(CLI::App& command, ProfileArguments& arguments, bool layersRequired);

// "20/100" is 20 % per 100 m; "none" is nothing.
std::optional<LateralConstraint> ParseLateral(const std::string& text);

struct ProfileRun {
  SoundingLine line;
  std::optional<LateralConstraint> constraint;
  std::vector<FitResult> independent;
  LateralResult lateral;
};

// Reads the line, fits each sounding alone, then the line with the
// constraint. Throws CommandError naming the sounding a fit refused.
ProfileRun RunProfile(const ProfileArguments& arguments, const CommandStreams& streams);

// The same for a line already read.
ProfileRun RunProfile(const ProfileArguments& arguments, SoundingLine line, const CommandStreams& streams);

}  // namespace kestrava
