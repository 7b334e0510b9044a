#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel placeholder(" Kestrava: the main window is being built.");
  placeholder.resize(420, 80);
  placeholder.show();
  return app.exec();
}
