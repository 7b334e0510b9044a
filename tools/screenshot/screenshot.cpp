// Saves what an X screen shows as a PNG file, for the real-window checks.
//
//   screenshot <output.png> [left top width height]
//
// With a rectangle, only that part of the screen is saved (a window's own
// picture, for the documentation).
// Runs on the xcb platform against $DISPLAY and opens no window of its own.

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2 && argc != 6) {
    std::fprintf(stderr, "usage: %s <output.png> [left top width height]\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    std::fprintf(stderr, "screenshot: no screen\n");
    return 1;
  }
  const QPixmap shot = argc == 6 ? screen->grabWindow(0, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                                                     std::atoi(argv[5]))
                                  : screen->grabWindow(0);
  if (shot.isNull() || !shot.save(argv[1], "PNG")) {
    std::fprintf(stderr, "screenshot: could not grab or save %s\n", argv[1]);
    return 1;
  }
  return 0;
}
