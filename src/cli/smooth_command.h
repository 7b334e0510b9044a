#pragma once
// kestrava-cli smooth: the smooth model of the data.
#include <CLI/CLI.hpp>

#include "cli/command_streams.h"

namespace kestrava {

void AddSmoothCommand(CLI::App& program, const CommandStreams& streams);

}  // namespace kestrava
