# Sourced by the real-window scripts: a private virtual X screen, and
# helpers to wait for Kestrava's window on it.
#
# StartXServer starts Xvfb on a display it picks itself and exports DISPLAY;
# StopXServer (run on exit) ends it. Callers need Xvfb and xdotool: check
# with HaveXTools first.

HaveXTools() { command -v Xvfb >/dev/null && command -v xdotool >/dev/null; }

xserver_pid=""
xserver_dir=""

StartXServer() {
  xserver_dir=$(mktemp -d)
  export XDG_RUNTIME_DIR="$xserver_dir/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  # -displayfd: the server takes a free display number and tells us which,
  # so parallel runs never collide. -noreset: by default the server resets
  # whenever its last client leaves (each xdotool call is a client), and
  # refuses connections while it does.
  Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp 3>"$xserver_dir/display" \
       2>"$xserver_dir/xvfb.log" &
  xserver_pid=$!
  local deadline=$((SECONDS + 30))
  until [ -s "$xserver_dir/display" ]; do
    if ! kill -0 "$xserver_pid" 2>/dev/null || ((SECONDS > deadline)); then
      echo "Xvfb did not start:" >&2
      cat "$xserver_dir/xvfb.log" >&2
      return 1
    fi
    sleep 0.05
  done
  export DISPLAY=":$(head -n 1 "$xserver_dir/display")"
}

StopXServer() {
  if [ -n "$xserver_pid" ]; then
    kill "$xserver_pid" 2>/dev/null || true
    wait "$xserver_pid" 2>/dev/null || true
    xserver_pid=""
  fi
  [ -z "$xserver_dir" ] || rm -rf "$xserver_dir"
}

# Prints the id of the shown window of process $1 once there is one; fails
# after $2 seconds or when the process ends first.
WaitForWindow() {
  local pid=$1 deadline=$((SECONDS + $2)) id
  while ((SECONDS <= deadline)); do
    kill -0 "$pid" 2>/dev/null || return 1
    if id=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1) && [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.01
  done
  return 1
}
