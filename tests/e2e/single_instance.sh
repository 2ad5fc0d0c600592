#!/usr/bin/env bash
# One copy per session. With belvor waiting in the notification area, a second
# start shows the running copy's main window, centred, and ends with 0: one
# program, one icon. A copy killed outright leaves its socket behind, and the
# next start runs all the same.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_schedule.sh"
session_init
start_display
start_tray_host
fresh_workdir
start_belvor
first=$BELVOR_PID

main=$(wait_window "$first" "$MAIN_TITLE") || fail "the main window did not appear"
arm_with_run "$first" "$main" 1 || fail "belvor did not go into the notification area"

# tray_windows: how many windows the notification area holds, its own and
# the icons embedded in it.
tray_windows() {
  local tray
  for tray in $(xdotool search --class trayer 2>/dev/null); do
    xwininfo -tree -id "$tray" | grep -c '^ *0x' || true
  done | awk '{ n += $1 } END { print n + 0 }'
}
tray_icon "$first" >/dev/null || fail "no icon in the notification area"
icons=$(tray_windows)

start_belvor
wait_belvor_exit || fail "the second start did not end"
[ "$BELVOR_EXIT" -eq 0 ] || fail "the second start exited with $BELVOR_EXIT"
BELVOR_PID=$first
main=$(wait_window "$first" "$MAIN_TITLE") || fail "the running copy did not show its main window"
centred "$main" || fail "the main window shown by the second start is not centred"
kill -0 "$first" || fail "the running copy ended"
[ "$(tray_windows)" -eq "$icons" ] || fail "the second start added an icon to the notification area"
screenshot "$SHOTS/single-instance-second-start.png"

# Killed outright: nothing removes its files, and the next start runs.
kill -KILL "$first"
wait "$first" 2>/dev/null || true
session_untrack "$first"
[ -S "$XDG_RUNTIME_DIR/belvor.socket" ] || fail "no socket left by the killed copy (is the test still right?)"
start_belvor
wait_window "$BELVOR_PID" "$MAIN_TITLE" >/dev/null || fail "belvor did not start after a copy was killed"
echo "single instance journey passed"
