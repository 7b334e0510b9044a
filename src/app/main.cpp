// Kestrava: start the application, create the main window (its creation
// runs FormCreate), and run the event loop until the window closes.

#include "app/error_reporting.h"
#include "app/kestrava_application.h"
#include "app/main_window.h"

int main(int argc, char** argv) {
  kestrava::KestravaApplication app(argc, argv);
  try {
    kestrava::TForm1 Form1;
    Form1.show();
    return app.exec();
  } catch (...) {
    // Only building the window can get here: handlers report their own errors.
    kestrava::ReportError(kestrava::CurrentExceptionMessage());
    return 1;
  }
}
