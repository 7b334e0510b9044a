#pragma once
// Qt's drawing needs a GUI application object, and that needs a platform;
// kestrava-cli draws without any display, on Qt's offscreen platform, which
// it chooses itself: no environment variable is needed (nor read).
#include <QGuiApplication>
#include <memory>

namespace kestrava {

// Makes a QGuiApplication on the offscreen platform unless one exists (a
// test's); it lasts as long as this object. Meanwhile Qt's own notes and
// warnings (about a runtime folder the program never uses, say) are not
// printed: standard error is the user's, for the command's messages.
class OffscreenGui {
 public:
  OffscreenGui();
  ~OffscreenGui();
  OffscreenGui(const OffscreenGui&) = delete;
  OffscreenGui& operator=(const OffscreenGui&) = delete;

 private:
  QtMessageHandler previousHandler_;
  std::unique_ptr<QGuiApplication> application_;
};

}  // namespace kestrava
