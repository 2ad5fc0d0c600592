# Shared by the run command and the end-to-end tests (source it): processes
# started by PID and stopped on exit, waiting on conditions, a virtual display
# with a tray host, and screenshots.

SESSION_PIDS=()
SESSION_TMP=""

# Kills every process this session started, newest first, and removes its
# temporary folder. Runs on exit, also when a step failed.
session_cleanup() {
  local i pid
  for ((i = ${#SESSION_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${SESSION_PIDS[i]}
    kill -TERM "$pid" 2>/dev/null || true
  done
  for pid in "${SESSION_PIDS[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  SESSION_PIDS=()
  if [ -n "$SESSION_TMP" ] && [ -z "${KEEP_TMP:-}" ]; then rm -rf "$SESSION_TMP"; fi
}

session_init() {
  SESSION_TMP=$(mktemp -d /tmp/belvor-session.XXXXXX)
  # A runtime folder of the session's own, as a login gives one: belvor meets
  # its other copies there, and a Wayland compositor puts its socket there.
  export XDG_RUNTIME_DIR="$SESSION_TMP/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  trap session_cleanup EXIT
  trap 'exit 130' INT TERM
}

# use_session_registry: components are registered in, and looked up from, a
# registry of this session's own, gone with it; the user's own registry is
# neither read nor written. For tests and benchmarks, not the run command.
use_session_registry() { export BELVOR_COMPONENT_REGISTRY="$SESSION_TMP/components.ini"; }

# session_track PID: stop this process when the session ends.
session_track() { SESSION_PIDS+=("$1"); }

# session_untrack PID: it ended by itself (or was waited for).
session_untrack() {
  local keep=() p
  for p in "${SESSION_PIDS[@]}"; do [ "$p" = "$1" ] || keep+=("$p"); done
  SESSION_PIDS=("${keep[@]}")
}

# wait_for SECONDS COMMAND...: runs COMMAND until it succeeds; fails after SECONDS.
wait_for() {
  local limit=$1; shift
  local deadline=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    if [ $SECONDS -ge $deadline ]; then
      echo "timed out after ${limit}s waiting for: $*" >&2
      return 1
    fi
    sleep 0.1
  done
}

# start_display: an Xvfb on a display number it picks itself (free of races
# with other sessions), 1024x768 unless SCREEN_SIZE says otherwise; exports
# DISPLAY.
start_display() {
  Xvfb -displayfd 5 -screen 0 "${SCREEN_SIZE:-1024x768}x24" -nolisten tcp 5>"$SESSION_TMP/display" >"$SESSION_TMP/xvfb.log" 2>&1 &
  session_track $!
  wait_for 20 grep -q '[0-9]' "$SESSION_TMP/display" || { cat "$SESSION_TMP/xvfb.log" >&2; return 1; }
  DISPLAY=":$(tr -dc 0-9 <"$SESSION_TMP/display")"
  export DISPLAY
  wait_for 20 xdpyinfo
}

# start_tray_host: trayer as the notification area, docked at the top right.
# Right after the display comes up trayer now and then fails to open it, so
# it gets three tries.
start_tray_host() {
  local try pid
  for try in 1 2 3; do
    trayer --edge top --align right --widthtype request --height 24 --SetDockType true \
      --transparent false --tint 0x606060 >>"$SESSION_TMP/trayer.log" 2>&1 &
    pid=$!
    session_track "$pid"
    if wait_for 20 tray_host_up "$pid"; then
      kill -0 "$pid" 2>/dev/null && return 0
    fi
    session_untrack "$pid"
  done
  cat "$SESSION_TMP/trayer.log" >&2
  return 1
}

# tray_host_up PID: trayer's panel is mapped, or the process is gone.
tray_host_up() {
  kill -0 "$1" 2>/dev/null || return 0
  xdotool search --onlyvisible --class trayer >/dev/null 2>&1
}

# window_of_pid PID NAME: the id of a visible window of that process whose
# title is NAME exactly.
window_of_pid() {
  local pid=$1 name=$2 wid
  for wid in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    if [ "$(xdotool getwindowname "$wid" 2>/dev/null)" = "$name" ]; then
      echo "$wid"
      return 0
    fi
  done
  return 1
}

# shown_count PID: how many windows of that process are mapped.
shown_count() { { xdotool search --onlyvisible --pid "$1" 2>/dev/null || true; } | wc -l; }

# more_shown PID COUNT: true when more than COUNT windows of it are mapped.
more_shown() { [ "$(shown_count "$1")" -gt "$2" ]; }

# wait_window PID NAME [SECONDS]: waits until that window is mapped; prints its id.
wait_window() {
  local pid=$1 name=$2 limit=${3:-20}
  wait_for "$limit" window_of_pid "$pid" "$name" || return 1
  window_of_pid "$pid" "$name"
}

# window_gone PID NAME: true when no visible window of that title is left.
window_gone() { ! window_of_pid "$1" "$2" >/dev/null; }

# window_geometry WID: sets WX, WY, WW, WH.
window_geometry() {
  local X Y WIDTH HEIGHT WINDOW SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")"
  WX=$X WY=$Y WW=$WIDTH WH=$HEIGHT
}

# click_at X Y [BUTTON]: moves the pointer there and clicks.
click_at() {
  xdotool mousemove --sync "$1" "$2"
  xdotool click "${3:-1}"
}

# screenshot FILE: the whole screen.
screenshot() {
  mkdir -p "$(dirname "$1")"
  import -window root "$1"
}
