#!/usr/bin/env bash
# A school day at many times real speed: the real program, its clock moved on
# by libfaketime, the timetable with five minutes as shipped armed with Run
# before 07:00, and every one of its 16 bells heard at the null sink, each in
# its own minute and none twice, bell 12 as the Athan. Midway the clock dialog
# is opened and bell 13 is moved from 12:05 to 12:15 on the schedule window;
# it rings at its new minute.
#
# The bell checks are minute timers, which run on the monotonic clock, and
# they compare the wall clock: libfaketime speeds up both alike (the monotonic
# clock is not left real), so a check still ticks once per minute of the clock
# it reads. With the wall clock alone sped up a check would tick once a real
# minute while SPEED minutes pass, and most bells would be skipped.
#
# How fast: bells five minutes apart must reach the sink as two sounds, so
# 300 / SPEED seconds must exceed Ring.wav's 2 seconds and the 0.2 seconds of
# silence the analyser needs between sounds: about 130 at most. The ticks'
# creep (see at_minute_start) sets it lower, at 100; the day then takes about
# four minutes of real time.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_audio.sh"
source "$(dirname "$0")/lib_schedule.sh"

SPEED=${BELVOR_DAY_SPEED:-100}
DAY="2026-09-01"
DAWN="06:40:00" # the program's clock when it starts
CLOCK_TITLE="تعديل الوقت داخل الجهاز"
faketime_libs=(/usr/lib/*/faketime/libfaketimeMT.so.1)
FAKETIME_LIB=${faketime_libs[0]}
[ -e "$FAKETIME_LIB" ] || { echo "libfaketime is not installed (Debian package faketime)" >&2; exit 1; }

# The bells of the day as the journey leaves them: the shipped timetable,
# with bell 13 moved to 12:15.
BELLS=(07:00 07:15 08:00 08:05 08:50 08:55 09:40 09:45 10:30 10:35 11:20 11:45 12:15 12:50 12:55 13:40)

# The program's clock now, as seconds since midnight: it started at $DAWN
# when the program started and runs $SPEED times as fast.
program_clock() {
  awk -v now="$(date +%s.%N)" -v t0="$START" -v speed="$SPEED" -v dawn="$(date -d "$DAY $DAWN" +%s)" \
    -v midnight="$(date -d "$DAY 00:00" +%s)" 'BEGIN { printf "%d\n", dawn - midnight + (now - t0) * speed }'
}
# Run is pressed just after a minute of the program's clock begins. A check
# ticks once a minute from the moment it was armed, and each tick comes a
# little after its due time; at many times real speed that little grows to
# seconds of the program's clock a tick, so the ticks creep later through the
# minute. Armed at its start, they have most of a minute to creep before one
# would step over a minute, and both armings of the day tick at about the
# same second. Each tick's next one counts from its delivery, which comes a
# millisecond or so after it was due: at 130 times real speed the ticks of a
# loaded machine crept 55 s through the minute between the two armings, which
# is why the day runs at 100.
at_minute_start() {
  local deadline=$((SECONDS + 60 / SPEED + 10))
  until (($(program_clock) % 60 < 3)); do
    [ $SECONDS -lt $deadline ] || fail "the program's clock did not reach a minute's start"
    sleep 0.005
  done
}
BEFORE_RUN=at_minute_start
seconds_of() { echo $((10#${1%:*} * 3600 + 10#${1#*:} * 60)); }
clock_before() { [ "$(program_clock)" -lt "$(seconds_of "$1")" ]; }

session_init
start_display
start_tray_host
audio_start
fresh_workdir
[ -z "$(LD_PRELOAD="$FAKETIME_LIB" /bin/true 2>&1)" ] || fail "$FAKETIME_LIB cannot be preloaded"
[ "$(stored_time db_5_minot 13)" = "12:05" ] || fail "the shipped store does not hold 12:05 for bell 13"

audio_record_start "$SESSION_TMP/day.raw"
START=$(date +%s.%N)
LD_PRELOAD="$FAKETIME_LIB" FAKETIME="@$DAY $DAWN x$SPEED" start_belvor

main=$(wait_window "$BELVOR_PID" "$MAIN_TITLE") || fail "the main window did not appear"
arm_with_run "$BELVOR_PID" "$main" 1 || fail "the timetable with five minutes was not armed"
clock_before 06:59 || fail "armed only at $(date -u -d @"$(program_clock)" +%T): the day started too fast"
echo "armed at $(date -u -d @"$(program_clock)" +%T) of the program's clock"

# Midway, once bell 8 (09:45) has rung: the clock dialog, and bell 13 moved.
audio_wait_heard $((4 * 3600 / SPEED + 30)) "$SESSION_TMP/day.raw" Ring 8 || fail "bell 8 was not heard"
double_click_icon
main=$(wait_window "$BELVOR_PID" "$MAIN_TITLE") || fail "a double click did not show the main window"
open_main_menu "$BELVOR_PID" "$main" || fail "the drop-down did not open"
xdotool key Down Return
clock=$(wait_window "$BELVOR_PID" "$CLOCK_TITLE") || fail "the clock dialog did not open"
screenshot "$SHOTS/school-day-clock.png"
schedule=$(open_schedule "$BELVOR_PID" "$main") || fail "the schedule window did not come back"
window_geometry "$schedule"
click_at $((WX + 96)) $((WY + 244)) # Text13, Frame1's left column, fifth row
xdotool key ctrl+a
xdotool type --delay 30 "12:15"
screenshot "$SHOTS/school-day-bell13.png"
clock_before 12:05 || fail "bell 13 was moved only after 12:05: the day ran too fast"
run_timetable "$schedule" 1
wait_for 20 window_gone "$BELVOR_PID" "$SCHEDULE_TITLE" || fail "Run did not hide the schedule window"
window_geometry "$clock"
click_at $((WX + 200 + 36)) $((WY + 152 + 12)) # "إغلاق"
wait_for 20 window_gone "$BELVOR_PID" "$CLOCK_TITLE" || fail "the clock dialog did not close"

# The rest of the day, until its last bell has rung out.
audio_wait_heard $((4 * 3600 / SPEED + 30)) "$SESSION_TMP/day.raw" Ring 15 ||
  { audio_sounds "$SESSION_TMP/day.raw" >&2; fail "the day's bells were not all heard"; }
deadline=$((SECONDS + 600 / SPEED + 20))
while clock_before 13:47; do
  [ $SECONDS -lt $deadline ] || fail "the program's clock did not reach 13:47"
  sleep 0.2
done
audio_record_stop
# A sounding can reach the sink in pieces when the machine is busy: a stall of
# the player longer than the analyser joins over splits it. What starts within
# a sound file's length of a sounding is that sounding (bells five minutes
# apart start 300 / SPEED seconds apart, more than Ring.wav's 2 seconds).
sounds=$(audio_sounds "$SESSION_TMP/day.raw" | awk '{
  if (kept != "" && $2 - keptAt < span) next
  kept = $5; keptAt = $2; span = ($5 == "Athan" ? 7.1 : 2.1)
  print }')
echo "$sounds"

# Sixteen sounds, bell 12 the Athan.
[ "$(echo "$sounds" | wc -l)" -eq 16 ] || fail "heard $(echo "$sounds" | wc -l) sounds, expected 16"
kinds=$(echo "$sounds" | awk '{print $5}' | tr '\n' ' ')
[ "$kinds" = "Ring Ring Ring Ring Ring Ring Ring Ring Ring Ring Ring Athan Ring Ring Ring Ring " ] ||
  fail "heard: $kinds"
# Each bell sounded once, in its own minute of the program's clock, as the
# journal has it, or late for its minute when a tick came after it (at this
# speed 0.6 s of a busy machine is a minute of that clock), which the journal
# says. Not from the sink: at this speed half a second of a busy machine's
# delay before a sound starts is most of a minute of that clock.
journal="$XDG_STATE_HOME/belvor/journal.log"
for i in "${!BELLS[@]}"; do
  at=$(awk -F'\t' -v n=$((i + 1)) '$2 == "sounded" && $3 == n { print $1 }' "$journal")
  late=$(awk -F'\t' -v n=$((i + 1)) -v m="${BELLS[i]}" '$2 == "late" && $3 == n && $5 == m' "$journal")
  [ "$(wc -l <<<"$at")" -eq 1 ] && { [[ $at == "${DAY}T${BELLS[i]}:"* ]] || [ -n "$late" ]; } ||
    fail "bell $((i + 1)) sounded at '${at//$'\n'/ }', not once in its minute ${BELLS[i]} nor late for it"
done

# The exit confirmation, from the icon's menu.
right_click_icon Up Return
wait_for 10 exit_question_shown || fail "the exit confirmation did not appear"
xdotool key Return
wait_belvor_exit || fail "belvor did not end after Yes"
[ "$(stored_time db_5_minot 13)" = "12:15" ] || fail "the store does not hold 12:15 for bell 13"
echo "school day journey passed at ${SPEED} times real speed"
