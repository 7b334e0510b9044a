#include "cli/command_progress.h"

#include <unistd.h>

namespace kestrava {

namespace {

// Back to the line's start, then erase to its end: the next text replaces
// the last however long it was.
constexpr const char* kRewriteLine = "\r\x1b[K";
constexpr auto kInterval = std::chrono::milliseconds(100);

}  // namespace

bool ShowsProgress(bool errorIsTerminal, bool quiet) { return errorIsTerminal && !quiet; }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

CommandProgress::~CommandProgress() { Clear(); }

const JobControl& CommandProgress::Control(std::string what) {
  what_ = std::move(what);
  control_ = {};
  if (!shown_) return control_;
  Show(what_ + "…");
  control_.progress = [this](int done, int total) {
    const auto now = std::chrono::steady_clock::now();
    if (done < total && now - lastShown_ < kInterval) return;
    Show(what_ + ": " + std::to_string(done) + "/" + std::to_string(total));
  };
  return control_;
}

void CommandProgress::Show(const std::string& text) {
  err_ << kRewriteLine << text << std::flush;
  lineShown_ = true;
  lastShown_ = std::chrono::steady_clock::now();
}

void CommandProgress::Clear() {
  if (!lineShown_) return;
  err_ << kRewriteLine << std::flush;
  lineShown_ = false;
}

}  // namespace kestrava
