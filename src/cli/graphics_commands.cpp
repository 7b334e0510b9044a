#include "cli/graphics_commands.h"

#include "cli/plot_command.h"
#include "cli/report_command.h"
#include "cli/section_command.h"

namespace kestrava {

std::vector<AddCommandFunction> GraphicsCommands() { return {AddReportCommand, AddPlotCommand, AddSectionCommand}; }

}  // namespace kestrava
