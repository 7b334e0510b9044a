#pragma once
// Watching the progress of a job, and stopping it, in the job tests.
#include <stop_token>
#include <vector>

#include "inversion/job_control.h"

namespace kestrava::test {

struct ProgressLog {
  std::vector<int> done;
  std::vector<int> total;

  JobControl Control() {
    return {{}, [this](int d, int t) {
              done.push_back(d);
              total.push_back(t);
            }};
  }
};

// A control whose progress requests a stop after a number of steps.
struct StopAfterSteps {
  explicit StopAfterSteps(int count) : count(count) {}

  std::stop_source source;
  int count;
  int steps = 0;

  JobControl Control() {
    return {source.get_token(), [this](int, int) {
              if (++steps == count) source.request_stop();
            }};
  }
};

struct StopAfterFirstStep : StopAfterSteps {
  StopAfterFirstStep() : StopAfterSteps(1) {}
};

}  // namespace kestrava::test
