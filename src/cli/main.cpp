#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_program.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return kestrava::RunKestravaCli(std::vector<std::string>(argv, argv + argc), std::cin, std::cout, std::cerr);
}
