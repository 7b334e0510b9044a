#pragma once
// kestrava-cli plot: the sounding curve as a PNG picture, without a display.
#include <CLI/CLI.hpp>

#include "cli/command_streams.h"

namespace kestrava {

void AddPlotCommand(CLI::App& program, const CommandStreams& streams);

}  // namespace kestrava
