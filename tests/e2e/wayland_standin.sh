#!/usr/bin/env bash
# belvor on a Wayland desktop without a notification area (weston, Qt's
# Wayland plugin installed): it talks to Xwayland of its own accord. After Run
# the icon's stand-in sits at the bottom right, and Enter on it brings the
# main window back.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_wayland.sh"
STANDIN_TITLE="بيلفور"
session_init
start_display
start_weston
fresh_workdir
start_belvor

# An X window at all means Xwayland was chosen over the Wayland plugin.
main=$(wait_window "$BELVOR_PID" "$MAIN_TITLE") || fail "the main window did not appear on Xwayland"
# weston places a new window once it has mapped it and then gives it the
# keyboard: the keys wait until the window stands still.
settled() {
  local was="$WX,$WY,$WW,$WH"
  x_geometry "$main"
  [ "$was" = "$WX,$WY,$WW,$WH" ] && xdotool search --onlyvisible --pid "$BELVOR_PID" | grep -qx "$main"
}
WX="" WY="" WW="" WH=""
wait_for 10 settled || fail "the main window did not settle"
open_first_menu "$BELVOR_PID" "$main" || fail "the menu did not open"
on_screen key Down Down Return
schedule=$(wait_window "$BELVOR_PID" "ضبط التوقيت") || fail "the schedule window did not open"
wayland_screenshot "$SHOTS/wayland-schedule.png"
# The window opens with the first timetable's option button focused; Tab
# passes its 16 fields to reach Run.
on_screen key --delay 20 --repeat 17 Tab
on_screen key space

standin=$(wait_window "$BELVOR_PID" "$STANDIN_TITLE") || fail "no stand-in for the icon after Run"
wait_for 20 window_gone "$BELVOR_PID" "$MAIN_TITLE" || fail "Run did not unload the main window"
x_geometry "$standin"
[ "$WX" -gt 512 ] && [ "$WY" -gt 384 ] || fail "the stand-in is at $WX,$WY, not at the bottom right"
wayland_screenshot "$SHOTS/wayland-standin.png"

# weston gives the newly mapped stand-in the keyboard: Enter on it shows the
# main window, and the stand-in stays. (weston's pointer over Xwayland
# sometimes follows none of a session's synthetic moves, so this journey
# goes by the keys alone; the stand-in's close box is proved on X11.)
back() { on_screen key Return && wait_window "$BELVOR_PID" "$MAIN_TITLE" 5 >/dev/null; }
back || back || back || fail "Enter on the stand-in did not show the main window"
window_of_pid "$BELVOR_PID" "$STANDIN_TITLE" >/dev/null || fail "the stand-in went with the main window's return"
wayland_screenshot "$SHOTS/wayland-main-back.png"
echo "wayland stand-in journey passed"
