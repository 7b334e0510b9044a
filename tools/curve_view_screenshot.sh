#!/usr/bin/env bash
# Takes docs/screenshots/curve-view.png: the field sounding of
# docs/examples/ves4.csv opened in the real program on a virtual X screen,
# fitted (Auto fit, 3 layers) and smoothed, the Interpretation page's curve
# tab shown.
#
#   curve_view_screenshot.sh <kestrava> <screenshot> <window_probe> <picture.png>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1 screenshot=$2 probe=$3 picture=$4
# shellcheck source=x_session.sh
source "$here/x_session.sh"
HaveXTools || { echo "skipped: Xvfb or xdotool is not installed"; exit 77; }

mapfile -t centres < <("$probe" centre Button3 AutoFitButton SmoothButton ResultsTabs)
read -r agree_x agree_y <<<"${centres[0]}"
read -r autofit_x autofit_y <<<"${centres[1]}"
read -r smooth_x smooth_y <<<"${centres[2]}"
read -r tabs_x tabs_y <<<"${centres[3]}"
read -r page_x page_y < <("$probe" tab 2)

program_pid=""
cleanup() {
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then kill "$program_pid" 2>/dev/null || true; fi
  StopXServer
}
trap cleanup EXIT
StartXServer
QT_QPA_PLATFORM=xcb "$program" "$here/../docs/examples/ves4.csv" >/dev/null 2>&1 &
program_pid=$!
window=$(WaitForWindow "$program_pid" 60)
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
ClickAt() { xdotool mousemove --sync $((X + $1)) $((Y + $2)) click 1; sleep "${3:-0.5}"; }
sleep 1
ClickAt "$agree_x" "$agree_y"
ClickAt "$page_x" "$page_y"
ClickAt "$autofit_x" "$autofit_y" 15
ClickAt "$smooth_x" "$smooth_y" 15
# The results' tabs run down their left edge, 26 pixels wide: the third,
# "curve", about 100 pixels below their top (738 x 134).
ClickAt $((tabs_x - 369 + 13)) $((tabs_y - 67 + 100)) 1
"$screenshot" "$picture" "$X" "$Y" 760 419
