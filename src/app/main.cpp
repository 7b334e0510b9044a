// Kestrava: start the application, create the main window (its creation
// runs FormCreate), open the file named on the command line if there is one
// (kestrava FILE, as the desktop entry starts it), and run the event loop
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
      const QString path = arguments.at(1);
      kestrava::RunCommand([&Form1, path] { Form1.OpenFile(path, true); });
    }
    return app.exec();
  } catch (...) {
    // Only building the window can get here: handlers report their own errors.
    kestrava::ReportError(kestrava::CurrentExceptionMessage());
    return 1;
  }
}
