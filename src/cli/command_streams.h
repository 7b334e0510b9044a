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
};

}  // namespace kestrava
