#!/usr/bin/env bash
# belvor read as a screen reader reads it, over the desktop's accessibility
# bus: every time field is named by the caption beside it and labelled by it,
# with its timetable as its description; the clock dialog's fields likewise;
# Tab walks the schedule window in an Arabic reader's order.
[ -n "${A11Y_BUS:-}" ] || exec dbus-run-session -- env A11Y_BUS=1 bash "$0" "$@"
source "$(dirname "$0")/lib.sh"
source "$BELVOR_SOURCE_DIR/tests/e2e/lib_a11y.sh"
source "$BELVOR_SOURCE_DIR/scripts/lib/drive.sh"

CLOCK_TITLE="تعديل الوقت داخل الجهاز"

session_init
start_display
start_tray_host
start_a11y_bus
fresh_workdir
start_belvor

# check_fields TITLE COUNT DESCRIPTION REACH: the window shows COUNT text
# fields, each named by a caption of its own, labelled by the label whose text
# is that caption (with the spaces captions carry), no more than REACH pixels
# above or below the field, and described as DESCRIPTION.
check_fields() {
  local read name label description offset
  read=$(a11y fields "$BELVOR_PID" "$1") || fail "the fields of $1 could not be read"
  printf '%s\n' "$read" | sed 's/^/read: /'
  [ "$(grep -c . <<<"$read")" -eq "$2" ] || fail "$1 shows $(grep -c . <<<"$read") fields, expected $2"
  while IFS='|' read -r name label description offset; do
    [ -n "$name" ] || fail "a field of $1 has no name"
    [ "$name" = "$(sed 's/^ *//; s/ *$//' <<<"$label")" ] || fail "the field named '$name' is labelled by '$label'"
    [ "$description" = "$3" ] || fail "the field '$name' is described as '$description'"
    [ "$offset" -ge 0 ] && [ "$offset" -le "$4" ] || fail "the label of '$name' is $offset pixels away"
  done <<<"$read"
  [ "$(cut -d"|" -f1 <<<"$read" | sort -u | wc -l)" -eq "$2" ] || fail "two fields of $1 share a name"
}

main=$(wait_window "$BELVOR_PID" "$MAIN_TITLE") || fail "the main window did not appear"

# The clock dialog, from the main window's menu; its "إغلاق" closes it.
window_geometry "$main"
click_at $((WX + WW - 20)) $((WY + 10))
xdotool key Down Return
clock=$(wait_window "$BELVOR_PID" "$CLOCK_TITLE") || fail "the clock dialog did not appear"
check_fields "$CLOCK_TITLE" 3 "" 32
window_geometry "$clock"
click_at $((WX + 200 + 36)) $((WY + 152 + 12))
wait_for 10 window_gone "$BELVOR_PID" "$CLOCK_TITLE" || fail "the clock dialog did not close"

schedule=$(open_schedule "$BELVOR_PID" "$main") || fail "the schedule window did not open"
check_fields "$SCHEDULE_TITLE" 16 "مع الخمس دقائق بين الحصص" 2

# Tab from the option chosen at opening: the 16 fields, right column top to
# bottom and then the left one, Run, Refresh, Close, and round to the option.
walk=$(a11y tabs "$BELVOR_PID" 20) || fail "Tab could not be followed"
expected=$(
  a11y fields "$BELVOR_PID" "$SCHEDULE_TITLE" | cut -d"|" -f1
  printf '%s\n' "تشغيل" "تحديث" "إغلاق" "مع الخمس دقائق بين الحصص"
)
[ "$(cut -f2 <<<"$walk")" = "$expected" ] || { printf '%s\n' "$walk" >&2; fail "Tab took another order"; }
screenshot "$SHOTS/a11y-schedule.png"

# The arrow towards the other option chooses the second timetable.
xdotool key Left
check_fields "$SCHEDULE_TITLE" 10 "بدون الخمس دقائق بين الحصص" 2

echo "accessible tree journey passed"
