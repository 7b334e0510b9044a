#pragma once
// The commands that draw (report, plot): they need Qt, so the program has
// them where it is built with the window's libraries and not otherwise.
#include <vector>

#include "cli/cli_program.h"

namespace kestrava {

std::vector<AddCommandFunction> GraphicsCommands();

}  // namespace kestrava
