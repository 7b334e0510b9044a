#pragma once
// kestrava-cli report: the window's PDF report, without a display.
#include <CLI/CLI.hpp>

#include "cli/command_streams.h"

namespace kestrava {

void AddReportCommand(CLI::App& program, const CommandStreams& streams);

}  // namespace kestrava
