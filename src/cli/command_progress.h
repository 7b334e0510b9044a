#pragma once
// Progress of the long commands (layer scan, automatic starts, equivalence,
// smooth model, line fits, report) on standard error, for a person watching a terminal: one line,
// rewritten in place and cleared at the end. Nothing where standard error is
// a file or a pipe, where it would only clutter a log, nor with --quiet.
#include <chrono>
#include <ostream>
#include <string>

#include "inversion/job_control.h"

namespace kestrava {

// Whether progress is shown: on a terminal, unless the user asked for quiet.
bool ShowsProgress(bool errorIsTerminal, bool quiet);

// Whether standard error (file descriptor 2) is a terminal.
bool StandardErrorIsTerminal();

class CommandProgress {
 public:
  CommandProgress(std::ostream& err, bool shown) : err_(err), shown_(shown) {}
  // Clears the line if anything is on it.
  ~CommandProgress();
  CommandProgress(const CommandProgress&) = delete;
  CommandProgress& operator=(const CommandProgress&) = delete;

  // Shows "<what>…" at once, and then "<what>: done/total" as the job
  // reports, at most ten times a second (and its last step always). The
  // control lives as long as this object.
  const JobControl& Control(std::string what);
  // Clears the line.
  void Clear();

 private:
  void Show(const std::string& text);

  std::ostream& err_;
  bool shown_;
  bool lineShown_ = false;
  std::string what_;
  std::chrono::steady_clock::time_point lastShown_;
  JobControl control_;
};

}  // namespace kestrava
