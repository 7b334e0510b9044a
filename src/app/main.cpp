// Kestrava: start the application, create the main window (its creation
// runs FormCreate), open the files named on the command line if there are
// any (kestrava FILE..., as the desktop entry starts it: several sounding
// files are a line), and run the event loop
// until the window closes.

#include "app/error_reporting.h"
#include "app/kestrava_application.h"
#include "app/main_window.h"

int main(int argc, char** argv) {
  kestrava::KestravaApplication app(argc, argv);
  try {
    kestrava::TForm1 Form1;
    Form1.show();
    // Opened behind the disclaimer; a file that cannot be read says why in a
    // message box, since the data page is not shown.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1) {
      const QStringList paths = arguments.mid(1);
      kestrava::RunCommand([&Form1, paths] { Form1.OpenFiles(paths, true); });
    }
    return app.exec();
  } catch (...) {
    // Only building the window can get here: handlers report their own errors.
    kestrava::ReportError(kestrava::CurrentExceptionMessage());
    return 1;
  }
}
