#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_program.h"
#include "cli/command_progress.h"
#include "cli/graphics_commands.h"
#include "safe_io/file_size_limit.h"

namespace {

// A standard stream closed by the caller (">&-") leaves its descriptor free,
// and the next file the program opens would take its place: the result
// would land in the -o file. /dev/null opened the wrong way round holds the
// place, and every read or write there fails as on the closed stream.
void HoldClosedStandardStreams() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    if (fcntl(fd, F_GETFD) < 0) {
      const int held = open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY));
      if (held >= 0 && held != fd) {
        dup2(held, fd);
        close(held);
      }
    }
}

}  // namespace

int main(int argc, char** argv) {
  kestrava::IgnoreFileSizeLimitSignal();
  HoldClosedStandardStreams();
  std::ios::sync_with_stdio(false);
  const kestrava::CliSetup setup{kestrava::StandardErrorIsTerminal(), kestrava::GraphicsCommands()};
  int status =
      kestrava::RunKestravaCli(std::vector<std::string>(argv, argv + argc), std::cin, std::cout, std::cerr, setup);
  // Whatever went through C's stdio (a library's message) is checked too.
  if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && status == 0) {
    std::cerr << "kestrava-cli: standard output: cannot be written\n";
    status = 1;
  }
  return status;
}
