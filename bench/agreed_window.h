#pragma once
// The main window as a user meets it for the benchmarks through the window:
// shown, the disclaimer accepted, errors printed rather than shown in a
// message box that would stop the run.
#include <QCoreApplication>
#include <cstdio>
#include <string>

#include "app/error_reporting.h"
#include "app/main_window.h"

namespace kestrava::bench {

inline void ShowAndAgree(TForm1& form) {
  SetErrorReporter([](const std::string& message) { std::fprintf(stderr, "error: %s\n", message.c_str()); });
  form.show();
  QCoreApplication::processEvents();
  form.Button3->click();  // Agree
  QCoreApplication::processEvents();
}

}  // namespace kestrava::bench
