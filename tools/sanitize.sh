#!/usr/bin/env bash
# Builds the tests under AddressSanitizer and UndefinedBehaviorSanitizer and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKESTRAVA_SANITIZE=address,undefined -DKESTRAVA_GUI=OFF
cmake --build build-asan
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
