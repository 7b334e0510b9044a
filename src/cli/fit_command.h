#pragma once
// kestrava-cli fit: a layer model fitted to the data.
#include <CLI/CLI.hpp>

#include "cli/command_streams.h"

namespace kestrava {

void AddFitCommand(CLI::App& program, const CommandStreams& streams);

}  // namespace kestrava
