#pragma once
// The measured curve on the plot, drawn alike by every command that brings a
// data set in (Load, Open).
#include "commands/command_ports.h"
#include "data/sounding_data.h"

namespace kestrava {

// Adds every measured point of data, in order, in red to plot layer 1. The
// caller empties the layers first where they hold an older data set.
void PlotMeasuredPoints(const TSoundingData& data, PlotPort& plot);

}  // namespace kestrava
