#!/usr/bin/env bash
# Start-up time of Kestrava: from starting the process to its first shown
# window, on a virtual X screen, as the median of several runs. Needs Xvfb and
# xdotool; measures from outside, so the program carries no probe.
#
#   startup_time.sh <kestrava> [runs, default 9]
set -euo pipefail

if (($# < 1)); then
  echo "usage: $0 <kestrava> [runs]" >&2
  exit 2
fi
program=$1
runs=${2:-9}

source "${BASH_SOURCE[0]%/*}/x_session.sh"
if ! HaveXTools; then
  echo "Xvfb or xdotool is not installed" >&2
  exit 77
fi

program_pid=""
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  StopXServer
}
trap cleanup EXIT
StartXServer

times=()
for ((run = 0; run <= runs; ++run)); do
  start=$(date +%s%N)
  QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>&1 &
  program_pid=$!
  WaitForWindow "$program_pid" 60 >/dev/null || { echo "no window within 60 s" >&2; exit 1; }
  shown=$(date +%s%N)
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
  # The first run warms the file cache and the font cache; it is not counted.
  ((run == 0)) || times+=($(((shown - start) / 1000000)))
done

sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "start-up to first shown window over ${#sorted[@]} runs: median ${sorted[$((${#sorted[@]} / 2))]} ms" \
     "(min ${sorted[0]} ms, max ${sorted[-1]} ms)"
