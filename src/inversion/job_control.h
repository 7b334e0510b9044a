#pragma once
// Cancellation and progress for the work that runs many fits (automatic
// starts, the layer-count scan, equivalence ranges), so a window can run it
// on a worker thread with a progress bar and a Cancel button.
#include <functional>
#include <stdexcept>
#include <stop_token>

namespace kestrava {

struct JobControl {
  // Checked between fits; once stop is requested the job throws FitCancelled.
  std::stop_token stop;
  // Called on the working thread after each step with the steps done and the
  // steps in all (total never changes during one job). May be empty.
  std::function<void(int done, int total)> progress;
};

class FitCancelled : public std::runtime_error {
 public:
  FitCancelled() : std::runtime_error("Cancelled") {}
};

// Counts the steps of a job (fits, refits) and reports each to its JobControl.
class JobProgress {
 public:
  JobProgress(const JobControl& control, int total) : control_(control), total_(total) {}

  // Throws FitCancelled when a stop was requested.
  void CheckStop() const {
    if (control_.stop.stop_requested()) throw FitCancelled();
  }
  // Reports nothing for no steps.
  void Advance(int steps = 1) {
    if (steps <= 0) return;
    done_ += steps;
    if (control_.progress) control_.progress(done_, total_);
  }
  int Done() const noexcept { return done_; }

 private:
  const JobControl& control_;
  int total_;
  int done_ = 0;
};

}  // namespace kestrava
