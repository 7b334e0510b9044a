#pragma once
// The program's application object: a QApplication whose event delivery
// never lets an exception escape into Qt's event loop.

#include <QApplication>

namespace kestrava {

class KestravaApplication : public QApplication {
 public:
  KestravaApplication(int& argc, char** argv);

  // The last line of defence behind RunCommand: an exception thrown while an
  // event is delivered is reported through ReportError and the event counts
  // as not handled. The report is shown once the current event is over, so
  // no message box opens in the middle of, say, a paint event.
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace kestrava
