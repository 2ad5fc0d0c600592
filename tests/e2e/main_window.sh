#!/usr/bin/env bash
# The main window comes up, its menu opens from the right, and "خروج" asks
# the exit confirmation; Enter answers Yes and the program exits with 0.
source "$(dirname "$0")/lib.sh"
session_init
start_display
start_tray_host
fresh_workdir
start_belvor

wid=$(wait_window "$BELVOR_PID" "$MAIN_TITLE") || fail "the main window did not appear"
window_geometry "$wid"
[ "$WW" -eq 406 ] || fail "client width $WW, expected 406"

# The drop-down "إعداد" stands at the right end of the bar.
open_main_menu "$BELVOR_PID" "$wid" || fail "the drop-down did not open"
screenshot "$SHOTS/main-window-menu-open.png"

# From the open drop-down the Left arrow walks the bar towards its left end:
# "تعليمات", then "خروج", which Return chooses.
xdotool key Left Left Return
wait_for 10 exit_question_shown || fail "the exit confirmation did not appear"
screenshot "$SHOTS/exit-confirmation.png"
xdotool key Return
wait_belvor_exit || fail "belvor did not end after Enter"
[ "$BELVOR_EXIT" -eq 0 ] || fail "belvor exited with $BELVOR_EXIT"
echo "main window journey passed"
