#pragma once
// A line of the input that cannot be read, with its number counted from 1 as
// editors show it, so the user can go straight to it.
#include <stdexcept>
#include <string>

namespace kestrava {

class InputLineError : public std::runtime_error {
 public:
  InputLineError(int lineNumber, const std::string& message)
      : std::runtime_error(message), lineNumber_(lineNumber) {}
  int LineNumber() const noexcept { return lineNumber_; }

 private:
  int lineNumber_;
};

}  // namespace kestrava
