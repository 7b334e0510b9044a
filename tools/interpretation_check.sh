# Sourced by window_check.sh once Calculate has been checked, with the first
# page shown: turns to "Tabulated values", then to "Interpretation", presses
# Auto fit, Suggest layers, Equivalence and Smooth and checks the profile
# lines, the result texts, the suggested bar and the S ranges on
# screenshots; ends back on the first page.
#
# Uses window_check.sh's $probe, $screenshot, $out, $X, $Y and ExpectScreen.
# With KESTRAVA_SCREENSHOTS set to a directory, the window's picture of each
# of the three pages is saved there as well (docs/screenshots).

ClickAt() { xdotool mousemove --sync $((X + $1)) $((Y + $2)) click 1; }
ClickTab() {
  local x y
  read -r x y < <("$probe" tab "$1" 2>>"$out/probe.log")
  ClickAt "$x" "$y"
}
ClickControl() {
  local x y
  read -r x y < <("$probe" centre "$1" 2>>"$out/probe.log")
  ClickAt "$x" "$y"
}
SavePage() {
  [ -z "${KESTRAVA_SCREENSHOTS:-}" ] || "$screenshot" "$KESTRAVA_SCREENSHOTS/$1.png" "$X" "$Y" 760 419
}

mapfile -t suggested_checks < <("$probe" plot suggested 2>>"$out/probe.log")
if ((${#suggested_checks[@]} != 4)); then
  echo "FAIL: the window probe gave no positions on the Interpretation page" >&2
  cat "$out/probe.log" >&2
  exit 1
fi
SavePage curve-page

ClickTab 1
# Memo1, money green, at 4, 6, 328 x 346 on the page.
ExpectScreen data-page 30 "data text area:20,40,300,300:C0DCC0:>=0.5"
SavePage data-page

ClickTab 2
ClickControl AutoFitButton
ExpectScreen after-auto-fit 60 "${suggested_checks[@]:0:3}"
ClickControl SuggestLayersButton
ExpectScreen after-suggest-layers 120 "${suggested_checks[@]}"
# Equivalence gives the S and T ranges; Smooth draws the smooth model beside
# the fitted one.
mapfile -t equivalence_checks < <("$probe" plot equivalence 2>>"$out/probe.log")
mapfile -t smooth_checks < <("$probe" plot smooth 2>>"$out/probe.log")
ClickControl EquivalenceButton
ExpectScreen after-equivalence 120 "${equivalence_checks[@]}"
ClickControl SmoothButton
ExpectScreen after-smooth 120 "${smooth_checks[@]}"
SavePage interpretation-page

ClickTab 0
