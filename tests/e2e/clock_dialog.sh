#!/usr/bin/env bash
# The clock dialog opens from the main window's menu with the focus in the
# hour field, takes a new time from the keyboard and, on "تعديل", hands it all
# the way down to the kernel's clock. A library preloaded into belvor stands
# in for clock_settime: it writes the call down and refuses it, so the
# machine's clock never changes; the system bus points at nothing, so the
# system's time service cannot be reached either.
source "$(dirname "$0")/lib.sh"

CLOCK_TITLE="تعديل الوقت داخل الجهاز"
INTERCEPT="$BELVOR_BIN_DIR/libbelvor_clock_intercept.so"
ZONE='<+03>-3' # three hours east of UTC, no daylight saving

session_init
[ -f "$INTERCEPT" ] || fail "$INTERCEPT is not built"
# A library that cannot be preloaded is passed over with a warning: make sure
# this one loads before belvor is given the chance to set the clock.
[ -z "$(LD_PRELOAD="$INTERCEPT" /bin/true 2>&1)" ] || fail "$INTERCEPT cannot be preloaded"
start_display
fresh_workdir
RECORD="$SESSION_TMP/clock-calls.txt"
LD_PRELOAD="$INTERCEPT" BELVOR_CLOCK_RECORD="$RECORD" TZ="$ZONE" \
  DBUS_SYSTEM_BUS_ADDRESS="unix:path=$SESSION_TMP/no-system-bus" start_belvor

main=$(wait_window "$BELVOR_PID" "$MAIN_TITLE") || fail "the main window did not appear"
window_geometry "$main"
day_before=$(TZ="$ZONE" date +%F)

# The drop-down "إعداد" stands at the right end of the bar; its first item
# opens the dialog.
open_main_menu "$BELVOR_PID" "$main" || fail "the drop-down did not open"
xdotool key Down Return
dialog=$(wait_window "$BELVOR_PID" "$CLOCK_TITLE") || fail "the clock dialog did not appear"
window_geometry "$dialog"
[ "$WW" -eq 321 ] && [ "$WH" -eq 196 ] || fail "client area ${WW}x${WH}, expected 321x196"
eval "$(xdotool getdisplaygeometry --shell)"
centre_x=$((WX + WW / 2 - WIDTH / 2)) centre_y=$((WY + WH / 2 - HEIGHT / 2))
[ "${centre_x#-}" -le 1 ] && [ "${centre_y#-}" -le 1 ] || fail "the dialog is not centred: $WX,$WY"
DX=$WX DY=$WY

wait_for 10 bash -c "[ \"\$(xdotool getwindowfocus)\" = $dialog ]" || fail "the dialog did not take the keyboard"

# The hour field has the focus with its value selected: 7 replaces it. Tab
# selects the minute, 4 and 5 replace it, Tab goes to the marker and Down
# makes it evening. The time shown is then 19:45.
xdotool key 7 Tab 4 5 Tab Down
screenshot "$SHOTS/clock-dialog.png"

grep -qF "$INTERCEPT" "/proc/$BELVOR_PID/maps" || fail "the stand-in for clock_settime is not loaded"
click_at $((DX + 40 + 36)) $((DY + 152 + 12))
wait_for 10 test -s "$RECORD" || fail "no setting of the clock reached clock_settime"

[ "$(wc -l <"$RECORD")" -eq 1 ] || fail "clock_settime was called $(wc -l <"$RECORD") times"
read -r clock seconds nanoseconds <"$RECORD"
[ "$clock" -eq 0 ] || fail "clock $clock set, expected CLOCK_REALTIME"
[ "$nanoseconds" -eq 0 ] || fail "nanoseconds $nanoseconds, expected 0"
shown=$(TZ="$ZONE" date -d "@$seconds" '+%F %H:%M')
day_after=$(TZ="$ZONE" date +%F)
[ "$shown" = "$day_before 19:45" ] || [ "$shown" = "$day_after 19:45" ] ||
  fail "the clock was to be set to $shown, expected 19:45 on $day_before"

# The refusal is not reported: no message box, the dialog stays open.
[ "$(visible_windows)" -eq 2 ] || fail "a window other than the main window and the dialog is open"
window_of_pid "$BELVOR_PID" "$CLOCK_TITLE" >/dev/null || fail "the dialog closed after applying"

# "إغلاق" closes the dialog; the program goes on with its main window.
click_at $((DX + 200 + 36)) $((DY + 152 + 12))
wait_for 10 window_gone "$BELVOR_PID" "$CLOCK_TITLE" || fail "the dialog did not close"
kill -0 "$BELVOR_PID" || fail "belvor ended with the dialog"
echo "clock dialog journey passed: the clock was to be set to $shown (UTC+3), and was not"
