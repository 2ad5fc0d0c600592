#!/usr/bin/env bash
# The schedule journey made with the keyboard alone, not one pointer event: F10
# opens the main window's menu, the schedule window's first field takes a
# time, Tab reaches Run; with no notification area on this desktop the icon
# stands in a window of its own, which the desktop's window switcher hands
# the keyboard (here, with no window manager, xdotool gives it the focus as
# the switcher would); Enter there brings the main window back, whose menu
# ends the program, answered Yes.
source "$(dirname "$0")/lib.sh"
source "$BELVOR_SOURCE_DIR/tests/e2e/lib_schedule.sh"

STANDIN_TITLE="بيلفور"

# has_keyboard WID: the window holds the keyboard focus.
has_keyboard() { [ "$(xdotool getwindowfocus)" = "$1" ]; }

session_init
start_display
fresh_workdir
start_belvor

main=$(wait_window "$BELVOR_PID" "$MAIN_TITLE") || fail "the main window did not appear"
wait_for 10 has_keyboard "$main" || fail "the main window did not take the keyboard"
# "إعداد", then its second item "ضبط التوقيت للحصص".
xdotool key F10 Down Down Return
schedule=$(wait_window "$BELVOR_PID" "$SCHEDULE_TITLE") || fail "F10 did not lead to the schedule window"
wait_for 10 has_keyboard "$schedule" || fail "the schedule window did not take the keyboard"

# The focus starts on the first option: Tab goes to bell 1's field. Typed no
# later than 40 seconds into a minute, the next minute is still to come at Run.
wait_for 30 bash -c '[ $((10#$(date +%S))) -le 40 ]' || fail "the clock never came round"
due=$(date -d '+60 seconds' +%H:%M)
xdotool key Tab ctrl+a
xdotool type --delay 30 "$due"
screenshot "$SHOTS/keyboard-schedule.png"
# The other 15 fields, then Run; Space presses it.
xdotool key --delay 20 --repeat 16 Tab
xdotool key space
wait_for 20 window_gone "$BELVOR_PID" "$SCHEDULE_TITLE" || fail "Run did not hide the schedule window"
wait_for 20 window_gone "$BELVOR_PID" "$MAIN_TITLE" || fail "Run did not unload the main window"
standin=$(wait_window "$BELVOR_PID" "$STANDIN_TITLE") || fail "the icon's stand-in window did not appear"

xdotool windowfocus --sync "$standin"
screenshot "$SHOTS/keyboard-standin.png"
xdotool key Return
main=$(wait_window "$BELVOR_PID" "$MAIN_TITLE") || fail "Enter on the stand-in did not bring the main window back"
wait_for 10 has_keyboard "$main" || fail "the main window came back without the keyboard"

# "خروج" is the bar's third entry, to the left in a right-to-left bar.
xdotool key F10 Left Left Return
wait_for 10 exit_question_shown || fail "the exit confirmation did not appear"
screenshot "$SHOTS/keyboard-exit.png"
xdotool key Return
wait_belvor_exit || fail "belvor did not end after Yes"
[ "$BELVOR_EXIT" -eq 0 ] || fail "belvor exited with $BELVOR_EXIT"
[ "$(stored_time db_5_minot 1)" = "$due" ] || fail "the store does not hold $due for bell 1"
echo "keyboard journey passed: $due typed and stored, no pointer used"
