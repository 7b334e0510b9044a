#pragma once
// What happens to an error that escapes a command: it is reported to the
// user and the program carries on. Every event handler of the window runs
// through RunCommand, so an exception never travels through Qt's event loop;
// the application's notify override (kestrava_application.h) catches what
// slips past anyway and hands it to the same reporter.

#include <functional>
#include <string>

namespace kestrava {

using ErrorReporter = std::function<void(const std::string& message)>;

// Replaces the reporter and returns the one it replaces, so a caller can put
// it back. An empty reporter stands for the default one, which shows a modal
// message box with the error's text (or writes it to stderr when there is no
// application object to show one).
ErrorReporter SetErrorReporter(ErrorReporter reporter);

// Hands a message to the current reporter. A reporter that throws is not
// allowed to take the program down: its own failure goes to stderr.
void ReportError(const std::string& message);

// The text of the exception being handled: what() of a std::exception,
// a fixed text for anything else (and outside a catch block).
std::string CurrentExceptionMessage();

// Runs command; any exception escaping it is reported and swallowed.
// Returns true when the command ran to its end.
bool RunCommand(const std::function<void()>& command);

}  // namespace kestrava
