# Sourced after lib.sh and lib_audio.sh: the schedule window's journey from the
# main window to the notification area and out again, driven only as a user
# drives it. The window-driving helpers are shared with the benchmarks.

ABOUT_TITLE="تعليمات حول البرنامج"


# right_click_icon KEYS...: opens the icon's menu and presses KEYS in it.
right_click_icon() {
  local icon before WX WY WW WH
  icon=$(tray_icon "$BELVOR_PID") || fail "no icon in the notification area"
  window_geometry "$icon"
  before=$(visible_windows)
  click_at $((WX + WW / 2)) $((WY + WH / 2)) 3
  wait_for 10 bash -c "[ \$(xdotool search --onlyvisible --pid $BELVOR_PID | wc -l) -gt $before ]" ||
    fail "the icon's menu did not open"
  [ $# -eq 0 ] || xdotool key "$@"
}

double_click_icon() {
  local WX WY WW WH
  window_geometry "$(tray_icon "$BELVOR_PID")"
  xdotool mousemove --sync $((WX + WW / 2)) $((WY + WH / 2)) click --repeat 2 --delay 80 1
}

# centred WID: the window's centre is the screen's (1024 x 768).
centred() {
  local WX WY WW WH
  window_geometry "$1"
  [ $(((WX + WW / 2 - 512) ** 2)) -le 16 ] && [ $(((WY + WH / 2 - 384) ** 2)) -le 400 ]
}

stored_time() { sqlite3 "$WORK/db_taim.mdb" "SELECT \"$2\" FROM \"$1\""; }

# schedule_journey OPTION FIELD_X FIELD_Y TABLE COLUMN WAY_OUT
# Types a time due at the first tick into the field at FIELD_X, FIELD_Y of the
# timetable OPTION (1 or 2), presses its Run, and goes through the icon's menu;
# WAY_OUT is "tray" (the menu's exit item) or "close" (Command3).
schedule_journey() {
  local option=$1 fx=$2 fy=$3 table=$4 column=$5 way_out=$6
  local main schedule due WX WY WW WH
  session_init
  start_display
  start_tray_host
  audio_start
  fresh_workdir
  start_belvor

  main=$(wait_window "$BELVOR_PID" "$MAIN_TITLE") || fail "the main window did not appear"
  schedule=$(open_schedule "$BELVOR_PID" "$main") || fail "the schedule window did not open"
  window_geometry "$schedule"
  if [ "$option" = 2 ]; then
    click_at $((WX + 56 + 150)) $((WY + 8 + 12))
  fi

  # Run no later than 40 seconds into a minute: the first tick then falls in
  # the next minute, which is the time typed.
  wait_for 30 bash -c '[ $((10#$(date +%S))) -le 40 ]' || fail "the clock never came round"
  due=$(date -d '+60 seconds' +%H:%M)
  click_at $((WX + fx)) $((WY + fy))
  xdotool key ctrl+a
  xdotool type --delay 30 "$due"
  screenshot "$SHOTS/schedule-option$option.png"
  audio_record_start "$SESSION_TMP/bells.raw"
  run_timetable "$schedule" "$option"

  wait_for 20 window_gone "$BELVOR_PID" "$SCHEDULE_TITLE" || fail "Run did not hide the schedule window"
  wait_for 20 window_gone "$BELVOR_PID" "$MAIN_TITLE" || fail "Run did not unload the main window"
  wait_for 20 tray_icon "$BELVOR_PID" || fail "no icon in the notification area after Run"
  [ "$(visible_windows)" -eq 1 ] || fail "a window is still shown after Run"

  # The menu, dismissed: nothing happens.
  right_click_icon
  screenshot "$SHOTS/schedule-tray-menu-option$option.png"
  xdotool key Escape
  wait_for 10 bash -c "[ \$(xdotool search --onlyvisible --pid $BELVOR_PID | wc -l) -eq 1 ]" ||
    fail "the dismissed menu left a window"

  # A double click shows the main window, centred.
  double_click_icon
  main=$(wait_window "$BELVOR_PID" "$MAIN_TITLE") || fail "a double click did not show the main window"
  centred "$main" || fail "the main window is not centred"
  # Run again from the schedule window, which comes back as it was left.
  schedule=$(open_schedule "$BELVOR_PID" "$main") || fail "the schedule window did not come back"
  run_timetable "$schedule" "$option"
  wait_for 20 window_gone "$BELVOR_PID" "$MAIN_TITLE" || fail "Run did not unload the main window again"

  # "اظهار البرنامج", the first item.
  right_click_icon Down Return
  main=$(wait_window "$BELVOR_PID" "$MAIN_TITLE") || fail "the menu's first item did not show the main window"
  centred "$main" || fail "the main window shown from the menu is not centred"

  # "حول هذا البرنامج", the second; its OK closes it again.
  right_click_icon Down Down Return
  about=$(wait_window "$BELVOR_PID" "$ABOUT_TITLE") || fail "the menu's second item did not show the about box"
  window_geometry "$about"
  click_at $((WX + 128 + 40)) $((WY + 176 + 12))
  wait_for 10 window_gone "$BELVOR_PID" "$ABOUT_TITLE" || fail "the about box did not close"

  # The exit item, answered No: everything stays, and the bell still comes.
  right_click_icon Up Return
  wait_for 10 exit_question_shown ||
    fail "the exit confirmation did not appear"
  # The question is answered only with a button: Tab goes from Yes to No.
  xdotool key Tab space
  wait_for 10 exit_question_gone ||
    fail "No did not close the confirmation"
  tray_icon "$BELVOR_PID" >/dev/null || fail "No took the icon away"

  audio_wait_heard 90 "$SESSION_TMP/bells.raw" Ring ||
    { audio_sounds "$SESSION_TMP/bells.raw" >&2; fail "no bell was heard at $due"; }
  audio_record_stop

  case $way_out in
  tray)
    right_click_icon Up Return
    wait_for 10 exit_question_shown ||
      fail "the exit confirmation did not appear"
    xdotool key Return
    ;;
  close)
    schedule=$(open_schedule "$BELVOR_PID" "$main") || fail "the schedule window did not come back"
    window_geometry "$schedule"
    click_at $((WX + 168 + 40)) $((WY + 424 + 16))
    wait_for 10 exit_question_shown ||
      fail "the exit confirmation did not appear"
    xdotool key Return
    ;;
  esac
  wait_belvor_exit || fail "belvor did not end after Yes"
  [ "$BELVOR_EXIT" -eq 0 ] || fail "belvor exited with $BELVOR_EXIT"

  [ "$(stored_time "$table" "$column")" = "$due" ] || fail "the store does not hold $due in $table.$column"
  echo "schedule journey with timetable $option passed"
}
