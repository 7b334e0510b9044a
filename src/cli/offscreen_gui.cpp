#include "cli/offscreen_gui.h"

namespace kestrava {

namespace {

// The application keeps references to them for its whole life. "-platform"
// on the command line wins over QT_QPA_PLATFORM, so a display the user has
// set up elsewhere does not matter either.
int argumentCount = 3;
char programName[] = "kestrava-cli";
char platformOption[] = "-platform";
char offscreen[] = "offscreen";
char* arguments[] = {programName, platformOption, offscreen, nullptr};

QtMessageHandler previousHandler = nullptr;

void KeepOnlyErrors(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) previousHandler(type, context, message);
}

}  // namespace

OffscreenGui::OffscreenGui() : previousHandler_(qInstallMessageHandler(KeepOnlyErrors)) {
  previousHandler = previousHandler_;
  if (QCoreApplication::instance() == nullptr)
    application_ = std::make_unique<QGuiApplication>(argumentCount, arguments);
}

OffscreenGui::~OffscreenGui() {
  application_.reset();
  qInstallMessageHandler(previousHandler_);
}

}  // namespace kestrava
