#!/usr/bin/env bash
# Builds Kestrava (Release) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target kestrava
exec ./build/src/app/kestrava "$@"
