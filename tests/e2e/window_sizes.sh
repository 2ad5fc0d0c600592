#!/usr/bin/env bash
# Every window tells the window manager that its size is fixed: the main
# window, the about box, the clock dialog and the schedule window each give
# one size as both minimum and maximum in WM_NORMAL_HINTS, and that size is
# the window's. A tiling window manager (sway, on Xwayland too) floats such a
# window at its size instead of cutting it to a tile.
source "$(dirname "$0")/lib.sh"

ABOUT_TITLE="تعليمات حول البرنامج"
CLOCK_TITLE="تعديل الوقت داخل الجهاز"

# fixed_size WID: the window's minimum and maximum sizes are both its size.
fixed_size() {
  local hints
  window_geometry "$1"
  hints=$(xprop -id "$1" WM_NORMAL_HINTS) || return 1
  grep -q "minimum size: $WW by $WH\$" <<<"$hints" && grep -q "maximum size: $WW by $WH\$" <<<"$hints"
}

# check_fixed WID WHAT: fails the journey with the hints the window gave.
check_fixed() {
  wait_for 10 fixed_size "$1" && return 0
  window_geometry "$1"
  fail "the $2 (${WW}x$WH) does not fix its size: $(xprop -id "$1" WM_NORMAL_HINTS | tr -s '\t\n' '  ')"
}

session_init
start_display
fresh_workdir
start_belvor

main=$(wait_window "$BELVOR_PID" "$MAIN_TITLE") || fail "the main window did not appear"
check_fixed "$main" "main window"

# "تعليمات" stands left of "إعداد", which ends the bar on the right.
window_geometry "$main"
click_at $((WX + WW - 60)) $((WY + 10))
about=$(wait_window "$BELVOR_PID" "$ABOUT_TITLE") || fail "the about box did not appear"
check_fixed "$about" "about box"

# The drop-down's first item opens the clock dialog; its "إغلاق" closes it.
open_main_menu "$BELVOR_PID" "$main" || fail "the drop-down did not open"
xdotool key Down Return
clock=$(wait_window "$BELVOR_PID" "$CLOCK_TITLE") || fail "the clock dialog did not appear"
check_fixed "$clock" "clock dialog"
window_geometry "$clock"
click_at $((WX + 200 + 36)) $((WY + 152 + 12))
wait_for 10 window_gone "$BELVOR_PID" "$CLOCK_TITLE" || fail "the clock dialog did not close"

schedule=$(open_schedule "$BELVOR_PID" "$main") || fail "the schedule window did not open"
check_fixed "$schedule" "schedule window"
window_geometry "$schedule"
[ "$WW" -eq 569 ] && [ "$WH" -eq 480 ] || fail "the schedule window is ${WW}x$WH, not 569x480"
echo "window sizes journey passed"
