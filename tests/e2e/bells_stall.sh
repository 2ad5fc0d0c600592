#!/usr/bin/env bash
# A bell's minute passed while the program was stopped: belvor started with
# --arm, its check due to look near the end of bell 17's minute (07:00), is
# stopped with a real SIGSTOP three seconds before that look and continued six
# seconds later, in the next minute. Bell 17 rings at once, is journalled as
# late and heard once at the null sink; bell 18, whose field holds "7:15", is
# named at Run as a time that can never ring, and `--journal` shows both.
# Prints how long after the stall's end the bell was rung and heard.
#
# The wall clock is libfaketime's, re-read from a file at every look; the
# monotonic clock the timers count by is left real. The check's first look
# comes a minute after its arming, so once the arming is seen the wall clock
# is set forward within the minute 06:59 (no look falls in it) to put that
# look at about 07:00:58.5.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_audio.sh"
source "$(dirname "$0")/lib_faked_day.sh"
faked_day_session

DAY=2026-12-17 # a Thursday
# Bell 17 at 07:00, bell 18 in a form the clock never shows; the rest empty.
only_bells 07:00 7:15
mkdir -p "$XDG_CONFIG_HOME/belvor"
printf '[school]\nweekend = friday, saturday\n' >"$XDG_CONFIG_HOME/belvor/belvor.conf"

now_ms() { date +%s%3N; }
epoch_ms() { echo $(($(date -d "$1" +%s) * 1000)); }
# until_ms MS: true once the real clock has reached MS.
until_ms() { [ "$(now_ms)" -ge "$1" ]; }
CLOCK="$SESSION_TMP/faketime.rc"
# set_offset MS: the faked wall clock runs MS (rounded down to a second) ahead
# of the real one.
set_offset() { printf '%+d\n' "$(($1 >= 0 ? $1 / 1000 : -((999 - $1) / 1000)))" >"$CLOCK"; }
set_offset $(($(epoch_ms "$DAY 06:59:00") - $(now_ms)))

audio_record_start "$SESSION_TMP/bells.raw"
REC_MS=$(now_ms) # the recording's time counts from here
(cd "$WORK" && exec env LD_PRELOAD="$FAKETIME_LIB" FAKETIME_TIMESTAMP_FILE="$CLOCK" FAKETIME_NO_CACHE=1 \
  FAKETIME_DONT_FAKE_MONOTONIC=1 "$BELVOR_BIN_DIR/belvor" --arm without-five-minutes) \
  >"$SESSION_TMP/belvor.log" 2>&1 &
BELVOR_PID=$!
session_track "$BELVOR_PID"
armed() { grep -q "^${DAY}T06:59:[0-9]*	armed	without-five-minutes	unattended" "$JOURNAL_FILE"; }
wait_for 30 armed || fail "the timetable was not armed"
LOOK_MS=$(($(now_ms) + 60000)) # the check's first look, a tenth of a second early at most
set_offset $(($(epoch_ms "$DAY 07:00:58") + 500 - LOOK_MS)) # the look at 07:00:57.5 to 07:00:58.5


# Stopped three seconds before the look, continued six seconds later.
wait_for 70 until_ms $((LOOK_MS - 3000)) || fail "the real clock did not come round"
kill -STOP "$BELVOR_PID"
STOP_MS=$(now_ms)
wait_for 10 until_ms $((STOP_MS + 6000)) || fail "the real clock did not come round"
kill -CONT "$BELVOR_PID"
CONT_MS=$(now_ms)
late() { grep -q "	late	17	" "$JOURNAL_FILE"; }
until late; do
  [ "$(now_ms)" -lt $((CONT_MS + 10000)) ] || fail "bell 17 was not rung within 10 s of the stall's end"
  sleep 0.01
done
RUNG_MS=$(now_ms)
line=$(grep "	late	17	" "$JOURNAL_FILE")
echo "$line"
[[ "$line" == "${DAY}T07:01:0"[0-9]"	late	17	"*"	07:00	"[0-3] ]] || fail "not journalled as rung late: $line"
wait_for 20 grep -q "^${DAY}T07:01:0[0-9]	sounded	17	.*	Ring.wav	played" "$JOURNAL_FILE" ||
  fail "bell 17's sounding was not journalled"
! grep -q "	missed	" "$JOURNAL_FILE" || fail "a bell was journalled as missed"
grep -q "^${DAY}T06:59:[0-9]*	unringable	18	.*	7:15	can never ring" "$JOURNAL_FILE" ||
  fail "bell 18's time was not named at Run"

audio_wait_heard 20 "$SESSION_TMP/bells.raw" Ring || fail "bell 17 was not heard"
audio_record_stop
sounds=$(audio_sounds "$SESSION_TMP/bells.raw")
echo "$sounds"
[ "$(echo "$sounds" | awk '$5 == "Ring"' | wc -l)" = 1 ] || fail "bell 17 was heard more than once"
heard_after=$(echo "$sounds" | awk -v since=$((REC_MS - CONT_MS)) '$5 == "Ring" { printf "%d\n", since + $2 * 1000 }')

"$BELVOR_BIN_DIR/belvor" --journal "$DAY" >"$SESSION_TMP/report.txt"
cat "$SESSION_TMP/report.txt"
grep -q "07:00 rang [0-9]* s after its minute" "$SESSION_TMP/report.txt" || fail "the report does not say bell 17 rang late"
grep -q '! bell 18 .*"7:15" can never ring' "$SESSION_TMP/report.txt" || fail "the report does not name bell 18"
grep -q "1 rang, 0 could not sound, 1 can never ring" "$SESSION_TMP/report.txt" || fail "the report's count is wrong"

# What a school waits for: the ring after the stall's end.
printf 'stall %d ms; rung %d ms and heard %d ms after the stall ended\n' \
  $((CONT_MS - STOP_MS)) $((RUNG_MS - CONT_MS)) "$heard_after"
[ $((RUNG_MS - CONT_MS)) -le 2000 ] || fail "rung $((RUNG_MS - CONT_MS)) ms after the stall ended"
echo "bells stall journey passed"
