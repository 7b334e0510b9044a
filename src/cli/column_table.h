#pragma once
// A sounding as a delimited table: a header row that names an "ab2" and a
// "rhoa" column (any case, any order, other columns ignored), then one row per
// point. The separator is the first of tab, semicolon and comma found in the
// header, so the exports of spreadsheets in any locale read alike; numbers use
// the decimal point only. Lines starting with '#' and blank lines are skipped
// anywhere.
#include <span>
#include <string>

#include "data/sounding_data.h"

namespace kestrava {

// lines[0] is the header; firstLineNumber is its number in the input, for
// messages. Throws InputLineError: a header without both columns, a row
// without them (Load's " Error reading lines"), a cell that is not a number
// (" Error reading AB/2 data", " Error reading rho_app").
TSoundingData ReadColumnTable(std::span<const std::string> lines, int firstLineNumber);

}  // namespace kestrava
