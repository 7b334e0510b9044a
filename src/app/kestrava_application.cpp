#include "app/kestrava_application.h"

#include "app/error_reporting.h"
#include "program_version.h"
#include "safe_io/file_size_limit.h"

#include <QMetaObject>

namespace kestrava {

KestravaApplication::KestravaApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // Before any save: a save beyond the file size limit then fails with its
  // reason instead of ending the window.
  IgnoreFileSizeLimitSignal();
  // Only the name: a display name of its own would be appended to every
  // window title on X11.
  setApplicationName("Kestrava");
  setApplicationVersion(kProgramVersion);
  // Ties the window to kestrava.desktop, whose icon the desktop then shows.
  setDesktopFileName("kestrava");
}

bool KestravaApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    QMetaObject::invokeMethod(
        this, [message = CurrentExceptionMessage()] { ReportError(message); }, Qt::QueuedConnection);
    return false;
  }
}

}  // namespace kestrava
