#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_program.h"
#include "cli/command_progress.h"
#include "cli/graphics_commands.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const kestrava::CliSetup setup{kestrava::StandardErrorIsTerminal(), kestrava::GraphicsCommands()};
  return kestrava::RunKestravaCli(std::vector<std::string>(argv, argv + argc), std::cin, std::cout, std::cerr, setup);
}
