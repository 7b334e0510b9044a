#pragma once
// Reading the sounding a command works on. Two forms are accepted:
//  - the data text the window loads: a count line, then one line per point
//    (AB/2, measured, a third field that is not read), checked exactly as
//    Load checks it;
//  - a table as spreadsheets export it: a header row naming the columns
//    "ab2" and "rhoa" (see column_table.h).
// Lines starting with '#' and blank lines before the first real line are
// skipped in both forms, so a file can carry a note about where it came from.
// The first real line decides the form: an integer alone is a count line,
// anything else a header.
#include <string_view>

#include "data/sounding_data.h"

namespace kestrava {

// Throws InputLineError at the first line that cannot be read: the data text
// with Load's message (without its leading blank), the table with the same
// messages for the same faults.
TSoundingData ReadSounding(std::string_view text);

}  // namespace kestrava
