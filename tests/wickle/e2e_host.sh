# Sourced by the end-to-end journeys tests/e2e/wickle_*.sh, after
# tests/e2e/lib.sh: runs the test host of Wickle against a registry of its own
# and checks the events it prints.

# start_host: registers Wickle in a registry in the session's folder and
# starts the host; sets HOST_PID and HOST_LOG.
start_host() {
  export BELVOR_COMPONENT_REGISTRY="$SESSION_TMP/components.ini"
  "$BELVOR_BIN_DIR/belvor-regsvr" "$BELVOR_BIN_DIR/libwickle.so" >/dev/null || fail "registration failed"
  HOST_LOG="$SESSION_TMP/host.log"
  "$BELVOR_BIN_DIR/wickle-test-host" >"$HOST_LOG" 2>"$SESSION_TMP/host.err" &
  HOST_PID=$!
  session_track "$HOST_PID"
  EXPECTED=()
}

# icon_at tray|standin: waits until the icon stands there; sets CX, CY to
# its centre. (An icon on its way into the tray stands at 0, 0 for a moment.)
icon_at() {
  wait_for 20 bash -c "grep ' $1\$' '$HOST_LOG' | tail -1 | grep -qv '^icon 0 0 '" ||
    host_fail "the icon did not show in the $1"
  local _ x y w h
  read -r _ x y w h _ < <(grep " $1\$" "$HOST_LOG" | tail -1)
  CX=$((x + w / 2)) CY=$((y + h / 2))
}

events() { grep '^event ' "$HOST_LOG" | sed 's/^event //' || true; }

# expect EVENT...: these events come next, and nothing else (each as printed,
# e.g. 'Click 1 ""').
expect() {
  EXPECTED+=("$@")
  wait_for 10 bash -c "[ \$(grep -c '^event ' '$HOST_LOG') -ge ${#EXPECTED[@]} ]" ||
    host_fail "expected ${#EXPECTED[@]} events"
  local want
  want=$(printf '%s\n' "${EXPECTED[@]}")
  [ "$(events)" = "$want" ] || host_fail "events differ; expected:
$want"
}

# click_icon BUTTON [COUNT]: clicks on the icon's centre. (A --sync move to
# where the pointer already is would wait for a motion that never comes.)
click_icon() {
  xdotool mousemove "$CX" "$CY" click --repeat "${2:-1}" --delay 80 "$1"
}

visible_windows() { { xdotool search --onlyvisible --pid "$HOST_PID" 2>/dev/null || true; } | wc -l; }

# open_menu: right click on the icon; waits until the menu is mapped.
open_menu() {
  local before
  before=$(visible_windows)
  click_icon 3
  wait_for 10 bash -c "[ \$(xdotool search --onlyvisible --pid $HOST_PID 2>/dev/null | wc -l) -gt $before ]" ||
    host_fail "the menu did not open"
}

menu_closed() {
  local before=$1
  wait_for 10 bash -c "[ \$(xdotool search --onlyvisible --pid $HOST_PID 2>/dev/null | wc -l) -le $before ]" ||
    host_fail "the menu did not close"
}

host_fail() {
  echo "FAIL: $*" >&2
  echo "host printed:" >&2
  sed 's/^/  /' "$HOST_LOG" "$SESSION_TMP/host.err" >&2
  exit 1
}
