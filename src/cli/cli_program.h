#pragma once
// kestrava-cli: the sounding calculations of the window, and the fits, for
// scripts. Callable in-process so tests can drive it with string streams.
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/command_streams.h"

namespace CLI {
class App;
}

namespace kestrava {

// Declares one more command on the program.
using AddCommandFunction = void (*)(CLI::App& program, const CommandStreams& streams);

struct CliSetup {
  // Whether err is a terminal: long commands then show their progress there.
  bool errIsTerminal = false;
  // Commands beyond the plain ones (the report and the plot, where the
  // program is built with Qt).
  std::vector<AddCommandFunction> extraCommands;
};

// args[0] is the program's name. Prints the result on out only if the whole
// command succeeds, and returns 0; otherwise prints the message on err (with
// the usage text for a bad argument), leaves out untouched and returns
// non-zero: 1 for bad data or a refused fit. --help prints on out and returns 0.
int RunKestravaCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                   const CliSetup& setup = {});

}  // namespace kestrava
