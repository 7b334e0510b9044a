#include "cli/graphics_commands.h"

#include "cli/commands.h"

namespace kestrava {

std::vector<AddCommandFunction> GraphicsCommands() { return {AddReportCommand, AddPlotCommand, AddSectionCommand}; }

}  // namespace kestrava
