#pragma once
// The sounding a command reads from its FILE argument.
#include <istream>
#include <string>

#include "data/sounding_data.h"

namespace kestrava {

// Reads path ("-" for stdin) with ReadSounding. Throws CommandError, naming
// the input and the line as compilers do ("data.txt:5: Error reading AB/2 data").
TSoundingData ReadSoundingFile(const std::string& path, std::istream& stdinStream);

}  // namespace kestrava
