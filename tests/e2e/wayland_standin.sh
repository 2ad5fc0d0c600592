#!/usr/bin/env bash
# belvor on a Wayland desktop without a notification area (weston, Qt's
# Wayland plugin installed): it talks to Xwayland of its own accord. After Run
# the icon's stand-in sits at the bottom right; its close box leaves it there;
# a double click on it brings the main window back.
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
# weston places a new window once it has mapped it: the click waits until
# the window stands still, then goes to its menu bar.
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
x_geometry "$schedule"
on_screen mousemove --sync $((WX + 368 + 140)) $((WY + 8 + 12)) click 1
on_screen mousemove --sync $((WX + 344 + 40)) $((WY + 424 + 16)) click 1

standin=$(wait_window "$BELVOR_PID" "$STANDIN_TITLE") || fail "no stand-in for the icon after Run"
wait_for 20 window_gone "$BELVOR_PID" "$MAIN_TITLE" || fail "Run did not unload the main window"
x_geometry "$standin"
[ "$WX" -gt 512 ] && [ "$WY" -gt 384 ] || fail "the stand-in is at $WX,$WY, not at the bottom right"
wayland_screenshot "$SHOTS/wayland-standin.png"

# weston's close box stands at the top right of its frame, above the window.
on_screen mousemove --sync $((WX + WW - 14)) $((WY - 13)) click 1
# A double click on it shows the main window: the program has seen the close
# box by then, and the stand-in is still there.
on_screen mousemove --sync $((WX + WW / 2)) $((WY + WH / 2)) click --repeat 2 --delay 80 1
main=$(wait_window "$BELVOR_PID" "$MAIN_TITLE") || fail "a double click on the stand-in did not show the main window"
window_of_pid "$BELVOR_PID" "$STANDIN_TITLE" >/dev/null || fail "the stand-in's close box took it away"
wayland_screenshot "$SHOTS/wayland-main-back.png"
echo "wayland stand-in journey passed"
