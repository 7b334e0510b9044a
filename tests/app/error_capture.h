#pragma once
// Collects what is reported through ReportError while it lives.

#include "app/error_reporting.h"

#include <string>
#include <vector>

namespace kestrava::test {

class ErrorCapture {
 public:
  ErrorCapture()
      : previous_(kestrava::SetErrorReporter([this](const std::string& message) { messages.push_back(message); })) {}
  ~ErrorCapture() { kestrava::SetErrorReporter(previous_); }
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

  std::vector<std::string> messages;

 private:
  kestrava::ErrorReporter previous_;
};

}  // namespace kestrava::test
