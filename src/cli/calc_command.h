#pragma once
// kestrava-cli calc: the data text the window's Calculate would write.
#include <CLI/CLI.hpp>

#include "cli/command_streams.h"

namespace kestrava {

void AddCalcCommand(CLI::App& program, const CommandStreams& streams);

}  // namespace kestrava
