#pragma once
// The built-in example at start-up and the Show example command.
#include "commands/command_ports.h"
#include "data/sounding_data.h"

namespace kestrava {

// Start-up, first step: the example becomes the data set and the data text
// ("26" and 26 "%9.1f %9.2f %9.2f " lines, calculated values 0.00).
void InstallExample(TSoundingData& data, MemoPort& memo);

// Start-up, second step, once the plot exists: the 26 example points in red
// on layer 1.
void PlotExample(PlotPort& plot);

// Show example: writes the example text (lines without the trailing blank)
// and touches nothing else; Load makes it the data set again.
void RunShowExample(MemoPort& memo);

}  // namespace kestrava
