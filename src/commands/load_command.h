#pragma once
// Load: reads the data text and, only if every line it needs is sound, makes
// it the data set and plots its measured points.
#include "commands/command_ports.h"
#include "data/sounding_data.h"

namespace kestrava {

// On a failure writes the message of the first failing check to the status
// panel and changes nothing else. On success clears the status panel,
// replaces data (calculated values 0), empties plot layers 1 and 2 and adds
// the measured points in red to layer 1. The text itself is left as it is.
// Returns whether the data set was replaced, so whatever was computed from
// the one before can be dropped.
bool RunLoad(const MemoPort& memo, StatusPort& status, PlotPort& plot, TSoundingData& data);

}  // namespace kestrava
