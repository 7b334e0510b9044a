#pragma once
// kestrava-cli layers: how many layers the data support.
#include <CLI/CLI.hpp>

#include "cli/command_streams.h"

namespace kestrava {

void AddLayersCommand(CLI::App& program, const CommandStreams& streams);

}  // namespace kestrava
