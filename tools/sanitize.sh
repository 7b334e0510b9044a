#!/usr/bin/env bash
# Builds the whole program and every test suite, the widget tests included,
# under AddressSanitizer and UndefinedBehaviorSanitizer, and runs them on the
# offscreen platform. Any finding fails the run: UBSan is fatal
# (-fno-sanitize-recover=all) and LeakSanitizer ends a leaking test with an
# error, apart from the system libraries' own leaks in
# tools/lsan_suppressions.txt. Conversions of out-of-range floating-point
# values to integers are checked too (float-cast-overflow, which GCC keeps
# out of -fsanitize=undefined); the plot turns extended values into pixels.
# The real-window check runs too: the sanitized program on its own Xvfb
# screen (skipped where Xvfb is missing, as in the plain run).
# -O1 -g1 rather than RelWithDebInfo's -O2 -g: half the compile time of a
# full build on a small machine, and the reports still name file and line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DKESTRAVA_SANITIZE=address,undefined,float-cast-overflow -DKESTRAVA_GUI=ON -DKESTRAVA_UNITY=ON
cmake --build build-asan

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan_suppressions.txt:print_suppressions=0
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
