#pragma once
// What the line commands share: the layer count, the lateral constraint, the
// files, and the run of the independent and the constrained fits.
#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

#include "cli/command_streams.h"
#include "cli/line_input.h"
#include "document/line_document.h"
#include "profile/line_weights.h"

namespace kestrava {

struct ProfileArguments {
  int layers = LineRequest{}.layers;
  std::string lateral = LateralText(LineRequest{}.constraint);  // PCT/DIST, or none
  bool quiet = false;
  LineInputArguments input;
};

// Declares --layers (required where layersRequired), --lateral, --quiet and
// the files.
void AddProfileArguments(CLI::App& command, ProfileArguments& arguments, bool layersRequired);

// The request the arguments make (checked as they were parsed).
LineRequest ProfileRequest(const ProfileArguments& arguments);

// Fits each sounding of the line alone, then the line with the constraint,
// showing progress on the terminal. Throws CommandError naming the sounding
// a fit refused.
LineFit RunProfile(const ProfileArguments& arguments, const SoundingLine& line, const CommandStreams& streams);

}  // namespace kestrava
