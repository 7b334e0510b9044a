#!/usr/bin/env bash
# Builds everything (Release, benchmarks included so they keep compiling) and
# runs every test. Widget tests use the offscreen platform; real-window checks
# start their own Xvfb, so no display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRAVA_BENCHMARKS=ON -DKESTRAVA_UNITY=ON
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
