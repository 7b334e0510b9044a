#pragma once
// kestrava-cli section: the pseudo-section and the interpreted section of a
// line as a PNG picture or a PDF page.
#include <CLI/CLI.hpp>

#include "cli/command_streams.h"

namespace kestrava {

void AddSectionCommand(CLI::App& program, const CommandStreams& streams);

}  // namespace kestrava
