#pragma once
// Where a command reads its input and writes its result. The result goes to a
// buffer that reaches the real standard output only when the whole command
// has succeeded, so a failure never leaves half a table behind.
#include <istream>
#include <ostream>

namespace kestrava {

struct CommandStreams {
  std::istream& in;
  std::ostream& out;
  // Where the progress of long work goes (command_progress.h), and whether a
  // person watches it there: standard error, and whether it is a terminal.
  std::ostream& err;
  bool errIsTerminal = false;
};

}  // namespace kestrava
