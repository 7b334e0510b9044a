#include "app/error_reporting.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <cstdio>
#include <exception>
#include <utility>

namespace kestrava {

namespace {

void ShowErrorMessageBox(const std::string& message) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return;
  }
  QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                  QString::fromStdString(message), QMessageBox::Ok, QApplication::activeWindow());
  // Error texts may quote user input: never interpret them as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

ErrorReporter& CurrentReporter() {
  static ErrorReporter reporter = ShowErrorMessageBox;
  return reporter;
}

}  // namespace

ErrorReporter SetErrorReporter(ErrorReporter reporter) {
  if (!reporter) reporter = ShowErrorMessageBox;
  return std::exchange(CurrentReporter(), std::move(reporter));
}

void ReportError(const std::string& message) {
  // A copy: the reporter may replace itself while it runs.
  const ErrorReporter reporter = CurrentReporter();
  try {
    reporter(message);
  } catch (...) {
    std::fprintf(stderr, "Error: %s\n(reporting it failed: %s)\n", message.c_str(),
                 CurrentExceptionMessage().c_str());
  }
}

std::string CurrentExceptionMessage() {
  if (!std::current_exception()) return "Unknown error";
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error";
  }
}

bool RunCommand(const std::function<void()>& command) {
  try {
    command();
    return true;
  } catch (...) {
    ReportError(CurrentExceptionMessage());
    return false;
  }
}

}  // namespace kestrava
