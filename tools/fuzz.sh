#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) in build-fuzz/ and runs each for a bounded
# time from its seed corpus in fuzz/corpus/<target>/. Any finding fails the
# run: a crash, a sanitizer report, a leak, an input slower than the timeout
# or a broken invariant (the targets abort on those). The inputs that grow
# the corpus stay in build-fuzz/corpus/, never in the repository; a finding's
# input is saved in build-fuzz/findings/ and printed in hex.
#
# Under CI (CI=true) every target starts from its seeds alone with a fixed
# random seed and a fixed number of runs (sized to about a minute here, the
# seconds a cap), so a run is the same run wherever it goes: what passes on a
# developer's machine passes in CI, and a finding there is found here again.
#
#   fuzz.sh [seconds per target, default 60] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(data_text_fuzzer sounding_file_fuzzer project_file_fuzzer layer_table_fuzzer fit_fuzzer plot_panel_fuzzer)

bash tools/deps.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DKESTRAVA_FUZZ=ON -DKESTRAVA_TESTS=OFF -DKESTRAVA_BENCHMARKS=OFF -DKESTRAVA_UNITY=ON
cmake --build build-fuzz --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan_suppressions.txt:print_suppressions=0

# Runs per target in about a minute on a 2-core machine under the sanitizers.
declare -A runs=([data_text_fuzzer]=400000 [sounding_file_fuzzer]=600000 [project_file_fuzzer]=300000
                 [layer_table_fuzzer]=500000 [fit_fuzzer]=3000 [plot_panel_fuzzer]=400)

status=0
for target in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$target findings=build-fuzz/findings/$target
  if [ "${CI:-}" = true ]; then
    corpus=build-fuzz/ci-corpus/$target
    rm -rf "$corpus"
  fi
  mkdir -p "$corpus" "$findings"
  log=build-fuzz/$target.log
  # Typical inputs take milliseconds (the plot panel's up to a second): an
  # input still running after the timeout is a hang.
  options=(-timeout=10)
  # The panel's replot of a linear axis with tens of thousands of marks on a
  # few hundred pixels formats and measures every mark text: under the
  # sanitizers that can take most of a minute (a known cost, not a hang).
  [ "$target" = plot_panel_fuzzer ] && options=(-timeout=90)
  # An automatic search over a four-layer model with resistivities near the
  # bounds runs a few seconds under the sanitizers.
  [ "$target" = fit_fuzzer ] && options=(-timeout=30)
  [ "$target" = plot_panel_fuzzer ] || options+=(-dict=fuzz/corpus/numbers.dict)
  if [ "${CI:-}" = true ]; then
    options+=(-seed=1 -runs="${runs[$target]}")
    echo "== $target: ${runs[$target]} runs from seed 1 (at most ${seconds} s)"
  else
    echo "== $target: ${seconds} s"
  fi
  # One process, so -max_total_time bounds it; -timeout makes a hang a finding.
  if "build-fuzz/fuzz/$target" "$corpus" "fuzz/corpus/$target" \
        "${options[@]}" -max_total_time="$seconds" -rss_limit_mb=2560 \
        -max_len=8192 -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^stat::new_units_added|^#[0-9]+ +DONE' "$log" || true
  else
    status=1
    echo "FINDING in $target:"
    tail -n 60 "$log"
    for f in "$findings"/*; do
      # head closes the pipe on a long input: od's SIGPIPE is no failure of
      # the run, which must go on to the other targets.
      [ -f "$f" ] && { echo "input $f:"; od -A x -t x1z -v "$f" | head -n 40 || true; }
    done
  fi
done
exit "$status"
