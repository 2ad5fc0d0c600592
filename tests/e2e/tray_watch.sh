#!/usr/bin/env bash
# The notification area goes away and comes back while belvor waits in it
# after Run: the icon moves to its stand-in window and back into the tray,
# told by the tray host's own comings and goings (the program looks nowhere
# on a clock for them).
source "$(dirname "$0")/lib.sh"
session_init
start_display
start_tray_host
tray_pid=${SESSION_PIDS[-1]}
fresh_workdir
start_belvor
main=$(wait_window "$BELVOR_PID" "$MAIN_TITLE" 30) || fail "the main window did not appear"
arm_with_run "$BELVOR_PID" "$main" 1 || fail "Run did not put the icon in the notification area"

# standin_up: the icon's stand-in window (titled with its tooltip) is mapped.
standin_up() { window_of_pid "$BELVOR_PID" "بيلفور" >/dev/null; }

for round in 1 2; do
  kill -TERM "$tray_pid"
  wait "$tray_pid" 2>/dev/null || true
  session_untrack "$tray_pid"
  wait_for 20 standin_up || fail "round $round: the icon did not move to its stand-in window"
  tray_icon "$BELVOR_PID" >/dev/null && fail "round $round: an icon is left in a tray that is gone"
  screenshot "$SHOTS/tray-watch-standin-$round.png"

  start_tray_host
  tray_pid=${SESSION_PIDS[-1]}
  wait_for 20 tray_icon "$BELVOR_PID" || fail "round $round: the icon did not come back to the tray"
  wait_for 20 window_gone "$BELVOR_PID" "بيلفور" ||
    fail "round $round: the stand-in window stayed after the tray came back"
  screenshot "$SHOTS/tray-watch-tray-$round.png"
done
kill -0 "$BELVOR_PID" || fail "belvor ended"
echo "tray watch journey passed"
