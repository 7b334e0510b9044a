#pragma once
// Runs kestrava-cli in-process, as a shell would with the given arguments
// and standard input, and keeps what it printed.
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_program.h"

struct CliRun {
  int status;
  std::string out;
  std::string err;
};

inline CliRun RunCli(std::vector<std::string> args, const std::string& stdinText = "") {
  args.insert(args.begin(), "kestrava-cli");
  std::istringstream in(stdinText);
  std::ostringstream out;
  std::ostringstream err;
  const int status = kestrava::RunKestravaCli(args, in, out, err);
  return {status, out.str(), err.str()};
}
