#!/usr/bin/env bash
# The four windows at 100 %, 150 % and 200 %, as a desktop scales them: by Qt's
# scale factor and by the fonts' dots per inch (Xft.dpi) the desktop sets.
# Each window keeps its proportions, grown by the scale; the shots are kept in
# the shots folder (scale-<way>-<window>.png) to be looked at. The windows
# are opened with the keyboard, so that no place on screen is scaled by hand.
source "$(dirname "$0")/lib.sh"
source "$BELVOR_SOURCE_DIR/scripts/lib/drive.sh"

CLOCK_TITLE="تعديل الوقت داخل الجهاز"
ABOUT_TITLE="تعليمات حول البرنامج"

# to_main: no window manager runs to give the main window the keyboard back
# once a dialog has gone: it is given as the desktop would.
to_main() {
  local main
  main=$(wait_window "$BELVOR_PID" "$MAIN_TITLE") || fail "the main window is gone"
  xdotool windowfocus --sync "$main"
}

# shoot WAY NAME TITLE: waits for the window, keeps its picture and writes
# its size down in $SESSION_TMP/sizes-WAY as "NAME WIDTH HEIGHT".
shoot() {
  local wid WX WY WW WH
  wid=$(wait_window "$BELVOR_PID" "$3") || fail "$2 did not appear at $1"
  wait_for 10 bash -c "[ \"\$(xdotool getwindowfocus)\" = $wid ]" || fail "$2 did not take the keyboard at $1"
  window_geometry "$wid"
  import -window "$wid" "$SHOTS/scale-$1-$2.png"
  echo "$2 $WW $WH" >>"$SESSION_TMP/sizes-$1"
}

# one_scale WAY DPI QT_FACTOR: every window once, at that scale.
one_scale() {
  local way=$1
  xrdb -nocpp -load - <<<"Xft.dpi: $2"
  QT_SCALE_FACTOR=$3 start_belvor
  shoot "$way" main "$MAIN_TITLE"
  # "إعداد" and its first item.
  xdotool key F10 Down Return
  shoot "$way" clock "$CLOCK_TITLE"
  # Shift+Tab from the hour field reaches "إغلاق", the last in the tab order.
  xdotool key shift+Tab space
  wait_for 10 window_gone "$BELVOR_PID" "$CLOCK_TITLE" || fail "the clock dialog did not close at $way"
  # "تعليمات", left of "إعداد"; its OK holds the focus.
  to_main
  xdotool key F10 Left Return
  shoot "$way" about "$ABOUT_TITLE"
  xdotool key space
  wait_for 10 window_gone "$BELVOR_PID" "$ABOUT_TITLE" || fail "the about box did not close at $way"
  to_main
  xdotool key F10 Down Down Return
  shoot "$way" schedule "$SCHEDULE_TITLE"
  kill "$BELVOR_PID"
  wait "$BELVOR_PID" 2>/dev/null || true
  session_untrack "$BELVOR_PID"
}

session_init
# Room for the schedule window at twice its size.
SCREEN_SIZE=2560x1600 start_display
fresh_workdir
# The notification area also keeps the server from forgetting its resources
# (Xft.dpi) between two starts of belvor, as it does when its last client leaves.
start_tray_host
one_scale 100 96 1
# 150 % as a desktop sets it, by its fonts' dpi; 200 % by Qt's own factor.
for way in "150-dpi 144 1 1.5" "200-qt 96 2 2"; do
  read -r name dpi factor scale <<<"$way"
  one_scale "$name" "$dpi" "$factor"
  # Each window grown by the scale, within two pixels of rounding.
  while read -r window width height; do
    read -r _ w h < <(grep "^$window " "$SESSION_TMP/sizes-$name")
    for pair in "$width $w" "$height $h"; do
      read -r designed scaled <<<"$pair"
      off=$(awk -v d="$designed" -v s="$scaled" -v k="$scale" 'BEGIN { x = s - d * k; print (x < 0 ? -x : x) }')
      awk -v x="$off" 'BEGIN { exit !(x <= 2) }' ||
        fail "$window at $name is ${w}x$h, expected ${width}x$height grown $scale times"
    done
  done <"$SESSION_TMP/sizes-100"
done
echo "scale journey passed: every window kept its proportions"
