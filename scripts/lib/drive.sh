# Sourced: drives belvor's windows as a user would, with xdotool, for the
# end-to-end journeys and the benchmarks. Needs scripts/lib/session.sh.

SCHEDULE_TITLE="ضبط التوقيت"

# open_main_menu PID MAIN_WID: clicks "إعداد", the title at the right end of
# the main window's menu bar, and waits until its drop-down is mapped: keys
# typed before then would go to the window beneath.
open_main_menu() {
  local base WX WY WW WH
  base=$(shown_count "$1")
  window_geometry "$2"
  click_at $((WX + WW - 20)) $((WY + 10))
  wait_for 10 more_shown "$1" "$base"
}

# open_schedule PID MAIN_WID: the main window's "إعداد" then
# "ضبط التوقيت للحصص"; prints the schedule window's id.
open_schedule() {
  local pid=$1
  open_main_menu "$pid" "$2" || return 1
  xdotool key Down Down Return
  wait_window "$pid" "$SCHEDULE_TITLE" 20
}

# run_timetable WID OPTION: selects Option1 or Option2 and presses its Run,
# at their places on the schedule window. A journey that cares at which moment
# Run is pressed names a command in BEFORE_RUN, run just before the press.
run_timetable() {
  local WX WY WW WH
  window_geometry "$1"
  case $2 in
  1) click_at $((WX + 368 + 140)) $((WY + 8 + 12)) ;;
  2) click_at $((WX + 56 + 150)) $((WY + 8 + 12)) ;;
  esac
  ${BEFORE_RUN:-}
  click_at $((WX + 344 + 40)) $((WY + 424 + 16))
}

# tray_icon PID: the id of that process's window embedded in the tray host
# (the icon itself, not a stand-in window of its own).
tray_icon() {
  local wid hex tray trees=""
  for tray in $(xdotool search --class trayer 2>/dev/null); do
    trees+=$(xwininfo -tree -id "$tray" 2>/dev/null)
  done
  for wid in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    hex=$(printf '0x%x' "$wid")
    if grep -q "^ *$hex " <<<"$trees"; then
      echo "$wid"
      return 0
    fi
  done
  return 1
}

# arm_with_run PID MAIN_WID TIMETABLE: opens the schedule window, runs that
# timetable; waits until both windows are gone and the icon stands in the tray.
arm_with_run() {
  local pid=$1 schedule
  schedule=$(open_schedule "$pid" "$2") || { echo "the schedule window did not open" >&2; return 1; }
  run_timetable "$schedule" "$3"
  wait_for 20 window_gone "$pid" "$SCHEDULE_TITLE" || { echo "Run did not hide the schedule window" >&2; return 1; }
  wait_for 20 window_gone "$pid" "$MAIN_TITLE" || { echo "Run did not unload the main window" >&2; return 1; }
  wait_for 20 tray_icon "$pid" || { echo "no icon in the notification area after Run" >&2; return 1; }
}

# arm_both_timetables PID MAIN_WID: Run on the second timetable, the main
# window back by a double click on the icon, then Run on the first.
arm_both_timetables() {
  local pid=$1 icon main WX WY WW WH
  arm_with_run "$pid" "$2" 2 || return 1
  icon=$(tray_icon "$pid")
  window_geometry "$icon"
  xdotool mousemove --sync $((WX + WW / 2)) $((WY + WH / 2)) click --repeat 2 --delay 80 1
  main=$(wait_window "$pid" "$MAIN_TITLE" 20) || { echo "a double click on the icon did not show the main window" >&2; return 1; }
  arm_with_run "$pid" "$main" 1
}
