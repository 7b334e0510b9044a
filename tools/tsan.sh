#!/usr/bin/env bash
# Builds the window's job tests and the fit tests under ThreadSanitizer and
# runs them on the offscreen platform: the fits run on worker threads while
# the window waits, and any data race there fails the run. Only these are
# built, so the pass stays short on a small machine.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(app_fit_job_test app_interpretation_page_test inversion_tests inversion_job_tests)
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRAVA_SANITIZE=thread \
      -DKESTRAVA_GUI=ON -DKESTRAVA_BENCHMARKS=OFF -DKESTRAVA_UNITY=ON
cmake --build build-tsan --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
# A longer history, so that the earlier access of a report is named and the
# suppressions below can recognise it.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:history_size=7:suppressions=$PWD/tools/tsan_suppressions.txt"
for target in "${targets[@]}"; do
  binary=$(find build-tsan/tests -type f -name "$target" -perm -u+x | head -n 1)
  echo "== $target"
  "$binary"
done
