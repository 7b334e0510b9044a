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
// Where data held points with a finite MN/2 or Wenner points and the text
// has the same AB/2, point for point, the loaded points keep those
// electrodes; where its AB/2 differ, the status panel says the points are
// read as ideal Schlumberger points. It also says how many lines that are
// not blank follow the announced points unread.
// Returns whether the data set was replaced, so whatever was computed from
// the one before can be dropped.
bool RunLoad(const MemoPort& memo, StatusPort& status, PlotPort& plot, TSoundingData& data);

}  // namespace kestrava
