#!/usr/bin/env bash
# belvor on a desktop whose notification area is a StatusNotifierItem host:
# the tests' own, which reads the icon's menu only over DBusMenu and sends
# only Activate, as desktop panels do. After Run, Activate shows the program;
# the exported menu holds the icon's four items; each item chosen there does
# what it does from the popup; the exit item asks, and Yes ends the program.
# The desktop's language reads left to right; the menu still reads right to
# left, as the program's windows do.
[ -n "${SNI_BUS:-}" ] || exec dbus-run-session -- env SNI_BUS=1 bash "$0" "$@"
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_audio.sh"
source "$(dirname "$0")/lib_sni.sh"

ABOUT_TITLE="تعليمات حول البرنامج"

session_init
start_display
start_sni_watcher
audio_start
fresh_workdir
LC_ALL=C.UTF-8 start_belvor

main=$(wait_window "$BELVOR_PID" "$MAIN_TITLE") || fail "the main window did not appear"
schedule=$(open_schedule "$BELVOR_PID" "$main") || fail "the schedule window did not open"
run_timetable "$schedule" 1
wait_for 20 window_gone "$BELVOR_PID" "$SCHEDULE_TITLE" || fail "Run did not hide the schedule window"
wait_for 20 window_gone "$BELVOR_PID" "$MAIN_TITLE" || fail "Run did not unload the main window"
sni_wait_item || fail "no item registered after Run"
[ "$(visible_windows)" -eq 0 ] || fail "a window is still shown after Run"
sni_property ToolTip | grep -q "بيلفور" || fail "the item's tooltip is not the program's name"

# Activate, the panel's primary click, shows the program.
sni_item Activate 0 0 >/dev/null
main=$(wait_window "$BELVOR_PID" "$MAIN_TITLE") || fail "Activate did not show the main window"

# The menu as the panel reads it; closed without a choice, nothing happens.
dbusmenu_holds "اظهار البرنامج" "حول هذا البرنامج" - "اغلاق البرنامج" ||
  fail "the exported menu is not the icon's"
dbusmenu Event 0 closed '<0>' 0 >/dev/null
direction=$(dbusmenu_property TextDirection)
[ "$direction" = "(<'rtl'>,)" ] || fail "the exported menu's text direction is $direction, not right to left"

# Run again, then the first item brings the main window back.
schedule=$(open_schedule "$BELVOR_PID" "$main") || fail "the schedule window did not come back"
run_timetable "$schedule" 1
wait_for 20 window_gone "$BELVOR_PID" "$MAIN_TITLE" || fail "Run did not unload the main window again"
[ "$(visible_windows)" -eq 0 ] || fail "the dismissed menu or Run left a window"
dbusmenu_choose "اظهار البرنامج" || fail "no first item in the exported menu"
main=$(wait_window "$BELVOR_PID" "$MAIN_TITLE") || fail "the menu's first item did not show the main window"

# The second shows the about box; its OK closes it again.
dbusmenu_choose "حول هذا البرنامج" || fail "no second item in the exported menu"
about=$(wait_window "$BELVOR_PID" "$ABOUT_TITLE") || fail "the menu's second item did not show the about box"
window_geometry "$about"
click_at $((WX + 128 + 40)) $((WY + 176 + 12))
wait_for 10 window_gone "$BELVOR_PID" "$ABOUT_TITLE" || fail "the about box did not close"

# The exit item asks; Yes ends the program.
shown=$(visible_windows)
dbusmenu_choose "اغلاق البرنامج" || fail "no exit item in the exported menu"
wait_for 10 more_shown "$BELVOR_PID" "$shown" || fail "the exit confirmation did not appear"
screenshot "$SHOTS/tray-sni-exit.png"
xdotool key Return
wait_belvor_exit || fail "belvor did not end after Yes"
[ "$BELVOR_EXIT" -eq 0 ] || fail "belvor exited with $BELVOR_EXIT"
echo "StatusNotifierItem tray journey passed"
