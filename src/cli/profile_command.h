#pragma once
// kestrava-cli profile: the laterally constrained inversion of a line.
#include <CLI/CLI.hpp>

#include "cli/command_streams.h"

namespace kestrava {

void AddProfileCommand(CLI::App& program, const CommandStreams& streams);

}  // namespace kestrava
