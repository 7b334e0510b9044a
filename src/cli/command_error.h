#pragma once
// A command that cannot produce its result: bad data, a refused fit, a
// floating-point fault. The program prints the message and exits non-zero
// with nothing on standard output; argument mistakes go through CLI11 instead,
// so that they come with the usage text.
#include <stdexcept>
#include <string>

namespace kestrava {

class CommandError : public std::runtime_error {
 public:
  explicit CommandError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kestrava
