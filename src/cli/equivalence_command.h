#pragma once
// kestrava-cli equivalence: how far each parameter of a fitted model can move
// while the misfit stays near the best.
#include <CLI/CLI.hpp>

#include "cli/command_streams.h"

namespace kestrava {

void AddEquivalenceCommand(CLI::App& program, const CommandStreams& streams);

}  // namespace kestrava
