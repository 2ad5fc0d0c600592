#!/usr/bin/env bash
# The about box opens from the main window's "تعليمات", its credits rise from
# the bottom edge of the drawing area, and OK closes it while they scroll: the
# box is gone and the program runs on. Opened again it starts from the bottom,
# and the exit chosen in the main window while it scrolls ends the program at
# once with 0.
source "$(dirname "$0")/lib.sh"

ABOUT_TITLE="تعليمات حول البرنامج"

# ink_in WID Y HEIGHT: true when the drawing area of the box (inside its
# border, 333 pixels wide from 2, 2) shows dark pixels in that band of rows.
ink_in() {
  local darkest
  darkest=$(import -window "$1" png:- 2>/dev/null |
    convert png:- -crop "333x$3+2+$((2 + $2))" +repage -colorspace Gray -format '%[fx:int(100*minima)]' info:)
  [ -n "$darkest" ] && [ "$darkest" -lt 40 ]
}

# open_about: "تعليمات" stands left of the drop-down "إعداد", which opens from
# the right end of the bar; sets ABOUT.
open_about() {
  open_main_menu "$BELVOR_PID" "$main" || fail "the drop-down did not open"
  xdotool key Left Return
  ABOUT=$(wait_window "$BELVOR_PID" "$ABOUT_TITLE") || fail "the about box did not appear"
}

session_init
start_display
start_tray_host
fresh_workdir
start_belvor

main=$(wait_window "$BELVOR_PID" "$MAIN_TITLE") || fail "the main window did not appear"

open_about
window_geometry "$ABOUT"
[ "$WW" -eq 339 ] && [ "$WH" -eq 211 ] || fail "client area ${WW}x${WH}, expected 339x211"

# The first line reaches the top of the area once the whole text is in view.
wait_for 30 ink_in "$ABOUT" 0 12 || fail "the credits did not rise to the top"
screenshot "$SHOTS/about-box-scrolling.png"
import -window "$ABOUT" "$SHOTS/about-box.png"

# OK while the text scrolls.
window_geometry "$ABOUT"
click_at $((WX + 128 + 40)) $((WY + 176 + 12))
wait_for 10 window_gone "$BELVOR_PID" "$ABOUT_TITLE" || fail "OK did not close the about box"
kill -0 "$BELVOR_PID" 2>/dev/null || fail "belvor ended with the about box"
window_of_pid "$BELVOR_PID" "$MAIN_TITLE" >/dev/null || fail "the main window went with the about box"
# It does not come back by itself.
for _ in 1 2 3 4 5; do
  sleep 0.2
  window_gone "$BELVOR_PID" "$ABOUT_TITLE" || fail "the about box came back"
done

# Opened again, the text enters at the bottom edge first.
open_about
wait_for 20 ink_in "$ABOUT" 145 20 || fail "the credits did not enter at the bottom"
ink_in "$ABOUT" 0 60 && fail "the credits did not start again from the bottom"

# The exit from the main window's menu, chosen while the box scrolls: from
# the drop-down, Left twice walks to "خروج"; Return there and Return on the
# confirmation end the program.
open_main_menu "$BELVOR_PID" "$main" || fail "the drop-down did not open over the scrolling box"
xdotool key Left Left Return
wait_for 10 exit_question_shown || fail "the exit confirmation did not appear"
xdotool key Return
# Waited for here rather than in a command substitution, whose subshell cannot
# always collect the exit code of a process that ended before it started.
wait_for 20 bash -c "! kill -0 $BELVOR_PID 2>/dev/null" || fail "belvor did not end from inside the scroll"
code=0
wait "$BELVOR_PID" || code=$?
session_untrack "$BELVOR_PID"
[ "$code" -eq 0 ] || fail "belvor exited with $code"
echo "about box journey passed"
