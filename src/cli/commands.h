#pragma once
// The commands of kestrava-cli, each declared on the program with its
// arguments and its run. The drawing ones (report, plot) are built only with
// the window's libraries (graphics_commands.h).
#include <CLI/CLI.hpp>

#include "cli/command_streams.h"

namespace kestrava {

// calc: the data text the window's Calculate would write.
void AddCalcCommand(CLI::App& program, const CommandStreams& streams);
// fit: a layer model fitted to the data.
void AddFitCommand(CLI::App& program, const CommandStreams& streams);
// layers: how many layers the data support.
void AddLayersCommand(CLI::App& program, const CommandStreams& streams);
// equivalence: how far each parameter of a fitted model can move while the
// misfit stays near the best.
void AddEquivalenceCommand(CLI::App& program, const CommandStreams& streams);
// smooth: the smooth model of the data.
void AddSmoothCommand(CLI::App& program, const CommandStreams& streams);
// posterior: the posterior over layered models of any layer count.
void AddPosteriorCommand(CLI::App& program, const CommandStreams& streams);
// report: the PDF report, without a display.
void AddReportCommand(CLI::App& program, const CommandStreams& streams);
// plot: the sounding curve as a PNG picture, without a display.
void AddPlotCommand(CLI::App& program, const CommandStreams& streams);
// profile: the laterally constrained inversion of a line of soundings.
void AddProfileCommand(CLI::App& program, const CommandStreams& streams);
// section: the pseudo-section and the interpreted section of a line as a PNG
// picture or a PDF page, without a display.
void AddSectionCommand(CLI::App& program, const CommandStreams& streams);

}  // namespace kestrava
