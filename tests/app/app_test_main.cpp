// main() for the window's tests: the program's own application object, so
// its last-resort error handling is the one under test.

#include "app/error_reporting.h"
#include "app/kestrava_application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // CTest sets the offscreen platform, test discovery and hand-started runs
  // may not: without a display they would abort before listing a test.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  kestrava::KestravaApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // An error nobody expected fails the test instead of opening a message box
  // that nobody closes.
  kestrava::SetErrorReporter(
      [](const std::string& message) { ADD_FAILURE() << "unexpected error report: " << message; });
  return RUN_ALL_TESTS();
}
