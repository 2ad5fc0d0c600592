#!/usr/bin/env bash
# Wickle without any notification area: the icon shows in a small window of
# its own that answers the same mouse actions, and moves into the
# notification area as soon as one appears.
source "$(dirname "$0")/lib.sh"
source "$BELVOR_SOURCE_DIR/tests/wickle/e2e_host.sh"
session_init
start_display
start_host
icon_at standin
wait_window "$HOST_PID" "بيلفور" >/dev/null || host_fail "the stand-in window is not mapped"
screenshot "$SHOTS/wickle-standin.png"

click_icon 1
expect 'Click 1 ""' 'Click 1 ""'

base=$(visible_windows)
open_menu
screenshot "$SHOTS/wickle-standin-menu.png"
xdotool key Down Down Return
menu_closed "$base"
expect 'Click 2 "حول هذا البرنامج"'

# (A click of another button in between keeps the clicks apart.)
click_icon 1 2
expect 'Click 1 ""' 'Click 1 ""' 'DblClick 1 ""' 'Click 1 ""'

# A notification area appears: the icon moves there and answers there.
start_tray_host
icon_at tray
window_gone "$HOST_PID" "بيلفور" || host_fail "the stand-in window stayed"
click_icon 1
expect 'Click 1 ""' 'Click 1 ""'
screenshot "$SHOTS/wickle-standin-moved.png"
echo "wickle stand-in journey passed"
