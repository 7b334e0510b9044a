#!/usr/bin/env bash
# Real-window check: starts Kestrava on a virtual X screen as a user would
# see it, takes screenshots before and after pressing Agree and after
# pressing Calculate, checks colour regions in each, and ends the program
# with Exit. After Agree the plot is white with a red dot at every example
# point and nothing blue; after Calculate a blue dot stands at every
# calculated point, beside the red ones.
#
#   window_check.sh <kestrava> <screenshot> <check_colour_regions> <window_probe> [output dir]
#
# Builds nothing: CTest passes the built programs. window_probe builds the
# same window off screen and says where its buttons and dots are. The
# screenshots stay in the output directory. Exits 77 (CTest: skipped)
# without Xvfb or xdotool.
set -euo pipefail

if (($# < 4)); then
  echo "usage: $0 <kestrava> <screenshot> <check_colour_regions> <window_probe> [output dir]" >&2
  exit 2
fi
program=$1 screenshot=$2 checker=$3 probe=$4

source "${BASH_SOURCE[0]%/*}/x_session.sh"
if ! HaveXTools; then
  echo "skipped: Xvfb or xdotool is not installed"
  exit 77
fi
out=${5:-$(mktemp -d)}
mkdir -p "$out"

# Where the window's dots and its buttons are, from the same window built off
# screen: 3 region checks and 26 dots after Agree, 26 after Calculate; the
# centres of Agree, Calculate and Exit.
: >"$out/probe.log"
mapfile -t measured_checks < <("$probe" plot measured 2>>"$out/probe.log")
mapfile -t calculated_checks < <("$probe" plot calculated 2>>"$out/probe.log")
mapfile -t centres < <("$probe" centre Button3 Button1 Button5 2>>"$out/probe.log")
if ((${#measured_checks[@]} != 29 || ${#calculated_checks[@]} != 26 || ${#centres[@]} != 3)); then
  echo "FAIL: the window probe gave no positions" >&2
  cat "$out/probe.log" >&2
  exit 1
fi

read -r agree_x agree_y <<<"${centres[0]}"
read -r calculate_x calculate_y <<<"${centres[1]}"
read -r exit_x exit_y <<<"${centres[2]}"

program_pid=""
cleanup() {
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then kill "$program_pid" 2>/dev/null || true; fi
  StopXServer
}
trap cleanup EXIT
StartXServer

QT_QPA_PLATFORM=xcb "$program" >"$out/kestrava.log" 2>&1 &
program_pid=$!
window=$(WaitForWindow "$program_pid" 60) || { echo "FAIL: no window within 60 s" >&2; cat "$out/kestrava.log" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
echo "window $window at $X,$Y, $WIDTH x $HEIGHT"
if [ "$WIDTH" != 760 ] || [ "$HEIGHT" != 419 ]; then
  echo "FAIL: the window is $WIDTH x $HEIGHT, not 760 x 419" >&2
  exit 1
fi

# Screenshots until every check holds (the window may still be painting),
# for at most $2 seconds; the last screenshot stays as $1.png.
ExpectScreen() {
  local name=$1 deadline=$((SECONDS + $2))
  shift 2
  while true; do
    "$screenshot" "$out/$name.png" 2>>"$out/screenshot.log"
    if "$checker" "$out/$name.png" "$X" "$Y" "$@" >"$out/$name.txt" 2>&1; then
      sed "s/^/$name: /" "$out/$name.txt"
      return 0
    fi
    if ((SECONDS > deadline)); then
      echo "FAIL: $name, screenshot kept as $out/$name.png" >&2
      cat "$out/$name.txt" >&2
      return 1
    fi
    sleep 0.2
  done
}

# Colours: money green C0DCC0 (the disclaimer), sky blue A6CAF0 (the form).
# Areas are in window coordinates: the client area above the status bar is
# 760 x 391; the disclaimer's picture is at 280, 16, 384 x 288.
# The three tabs end before x = 400.
ExpectScreen before-agree 30 \
  "disclaimer right of the picture:672,8,80,370:C0DCC0:>=0.97" \
  "disclaimer below the buttons:8,345,740,40:C0DCC0:>=0.97" \
  "picture shown:280,16,384,288:C0DCC0:<=0.05" \
  "tabs covered:300,2,450,20:A6CAF0:<=0.01" \
  "status bar:0,391,760,28:A6CAF0:>=0.5"

xdotool mousemove --sync $((X + agree_x)) $((Y + agree_y)) click 1

# The tab row's free band, between the last tab and Export at its right end.
ExpectScreen after-agree 30 \
  "disclaimer gone:0,0,760,391:C0DCC0:<=0.01" \
  "tab row on the form's colour:400,2,260,20:A6CAF0:>=0.9" \
  "${measured_checks[@]}"

xdotool mousemove --sync $((X + calculate_x)) $((Y + calculate_y)) click 1

# The red dots stay, the blue ones lying on or beside them: some red is left
# in the plot (26 red rims at least). The plot area is the probe's second
# check; the first is the page beside it.
plot_area=$(cut -d: -f2 <<<"${measured_checks[1]}")
ExpectScreen after-calculate 30 \
  "${calculated_checks[@]}" \
  "red dots kept:$plot_area:FF0000:>=0.002"

# The other two pages, and the Interpretation page's fits; it ends on the
# first page again.
source "${BASH_SOURCE[0]%/*}/interpretation_check.sh"

# The fits' results were never saved: Exit asks first, and Escape (Cancel)
# keeps the program running.
xdotool mousemove --sync $((X + exit_x)) $((Y + exit_y)) click 1
question=""
deadline=$((SECONDS + 30))
while [ -z "$question" ]; do
  question=$(xdotool search --onlyvisible --pid "$program_pid" --name . 2>/dev/null | grep -vx "$window" | head -n 1 || true)
  if [ -z "$question" ] && ((SECONDS > deadline)); then
    echo "FAIL: Exit asked nothing with the fits' results not saved" >&2
    exit 1
  fi
  sleep 0.1
done
xdotool windowfocus --sync "$question" key Escape
sleep 0.5
if ! kill -0 "$program_pid" 2>/dev/null; then
  echo "FAIL: Cancel of the question ended the program" >&2
  exit 1
fi
# Load makes the example text the data set again, with no results: Exit
# then ends the program at once, as in the use without files.
ClickTab 1
ClickControl Button2
ClickTab 0

# Exit ends the program.
xdotool mousemove --sync $((X + exit_x)) $((Y + exit_y)) click 1
deadline=$((SECONDS + 30))
while kill -0 "$program_pid" 2>/dev/null; do
  if ((SECONDS > deadline)); then
    echo "FAIL: the program still runs 30 s after Exit" >&2
    exit 1
  fi
  sleep 0.05
done
status=0
wait "$program_pid" || status=$?
program_pid=""
if ((status != 0)); then
  echo "FAIL: the program ended with status $status" >&2
  exit 1
fi
echo "passed: disclaimer shown, Agree uncovers the pages and the red example, Calculate adds the blue points, Exit asks while results are unsaved and ends the program once there are none"
