#!/usr/bin/env bash
# A school week with no one at the keyboard: belvor started with --arm under a
# faked clock that runs ten times fast and is moved forward between mornings.
# Wednesday is a holiday in the settings file, Thursday rings, a sleep over
# bell 18's minute leaves it silent and journalled as missed, Friday and
# Saturday stay silent, Sunday rings again; then Ring.wav is removed before
# Sunday's second bell, which the journal records as a missing file and a
# stand-in notification service on a private session bus hears of. Every bell
# is heard once at the null sink.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_audio.sh"
source "$(dirname "$0")/lib_faked_day.sh"
faked_day_session

# Bells 17 and 18 of the timetable without five minutes at 07:00 and 07:03,
# every other field empty: three minutes of the faked clock (18 s) apart, so
# that a tick held back under load rings a bell late, never into the next.
only_bells 07:00 07:03
export XDG_CONFIG_HOME="$SESSION_TMP/config" XDG_STATE_HOME="$SESSION_TMP/state"
mkdir -p "$XDG_CONFIG_HOME/belvor"
printf '# the school'"'"'s days\n[school]\nweekend = friday, saturday\nholidays = 2026-12-16, 2026-12-24..2027-01-02\n' \
  >"$XDG_CONFIG_HOME/belvor/belvor.conf"
JOURNAL_FILE="$XDG_STATE_HOME/belvor/journal.log"

# A private session bus with the stand-in notification service on it.
dbus-daemon --session --nofork --address="unix:path=$SESSION_TMP/bus" >"$SESSION_TMP/dbus.log" 2>&1 &
session_track $!
export DBUS_SESSION_BUS_ADDRESS="unix:path=$SESSION_TMP/bus"
wait_for 10 test -S "$SESSION_TMP/bus" || fail "the private session bus did not start"
"$BELVOR_BIN_DIR/notify_standin" >"$SESSION_TMP/notify.log" 2>&1 &
session_track $!
wait_for 10 grep -q ready "$SESSION_TMP/notify.log" || fail "the notification stand-in did not start"

# The faked clock: an offset re-read at every look, running ten times fast.
# fake_now derives belvor's clock from the time of its first journal line.
RATE=10
CLOCK="$SESSION_TMP/faketime.rc"
epoch() { date -d "$1" +%s; }
now_ms() { date +%s%3N; }
OFFSET=$(($(epoch "2026-12-16 06:59:00") - $(date +%s)))
printf "%+d x%d\n" "$OFFSET" "$RATE" >"$CLOCK"
OFFSET0=$OFFSET
audio_record_start "$SESSION_TMP/bells.raw"
(cd "$WORK" && exec env LD_PRELOAD="$FAKETIME_LIB" FAKETIME_TIMESTAMP_FILE="$CLOCK" FAKETIME_NO_CACHE=1 \
  "$BELVOR_BIN_DIR/belvor" --arm without-five-minutes) >"$SESSION_TMP/belvor.log" 2>&1 &
BELVOR_PID=$!
session_track "$BELVOR_PID"
wait_for 20 test -s "$JOURNAL_FILE" || fail "belvor wrote no journal"
T0=$(now_ms)
F0=$(epoch "$(head -n1 "$JOURNAL_FILE" | cut -f1)")
fake_now() { echo $((F0 + ($(now_ms) - T0) * RATE / 1000 + OFFSET - OFFSET0)); }
# jump_to TIME: moves belvor's clock forward to TIME, as a computer waking.
jump_to() {
  OFFSET=$((OFFSET + $(epoch "$1") - $(fake_now)))
  printf "%+d x%d\n" "$OFFSET" "$RATE" >"$CLOCK"
}
clock_past() { [ "$(fake_now)" -ge "$(epoch "$1")" ]; }
logged() { grep -q "^$1" "$JOURNAL_FILE"; }
sounded_on() { grep -c "^$1T[0-9:]*	sounded	$2	" "$JOURNAL_FILE" || true; }

# Wednesday, a holiday: started armed, and silent.
wait_for 10 logged "2026-12-16T06:5[89]:[0-9]*	silenced	without-five-minutes	holiday" || fail "the holiday was not silenced"
wait_for 60 clock_past "2026-12-16 07:02:00" || fail "the clock did not run"

# The program looks at the day once a minute, so a wake into a new day is
# seen within a minute: each morning is reached two minutes before its first
# bell, and seen by 06:59.

# Thursday: armed at the first look, bell 17 rings; a sleep over 07:03 until
# more than two minutes after it keeps bell 18 silent, journalled as missed.
jump_to "2026-12-17 06:58:00"
wait_for 30 logged "2026-12-17T06:5[89]:[0-9]*	armed	without-five-minutes	unattended" || fail "Thursday was not armed"
wait_for 30 logged "2026-12-17T07:0[01]:[0-9]*	sounded	17	.*	Ring.wav	played" || fail "bell 17 did not ring on Thursday"
jump_to "2026-12-17 07:06:10"
wait_for 30 logged "2026-12-17T07:0[67]:[0-9]*	missed	18	.*	07:03	missed: " || fail "bell 18 was not journalled as missed"
[ "$(sounded_on 2026-12-17 18)" = 0 ] || fail "bell 18 rang late after the sleep"

# Friday and Saturday: silent.
for day in 2026-12-18 2026-12-19; do
  jump_to "$day 06:58:00"
  wait_for 30 logged "${day}T06:5[89]:[0-9]*	silenced	without-five-minutes	weekend" || fail "$day was not silenced"
  wait_for 60 clock_past "$day 07:02:00" || fail "the clock did not run"
done

# Sunday: bell 17 rings; Ring.wav is gone before bell 18.
jump_to "2026-12-20 06:58:00"
wait_for 30 logged "2026-12-20T06:5[89]:[0-9]*	armed	without-five-minutes	unattended" || fail "Sunday was not armed"
wait_for 30 logged "2026-12-20T07:0[01]:[0-9]*	sounded	17	.*	Ring.wav	played" || fail "bell 17 did not ring on Sunday"
rm "$WORK/Ring.wav"
wait_for 30 logged "2026-12-20T07:0[345]:[0-9]*	sounded	18	.*	Ring.wav	file missing" || fail "the missing file was not recorded"
wait_for 10 grep -q "^notify	belvor	.*	.*bell 18 (Ring.wav): file missing" "$SESSION_TMP/notify.log" ||
  { cat "$SESSION_TMP/notify.log" >&2; fail "no notification of the bell that could not sound"; }

# Nothing on the silent days; each bell once on its day.
for day in 2026-12-16 2026-12-18 2026-12-19; do
  [ "$(grep -c "^${day}T[0-9:]*	sounded" "$JOURNAL_FILE")" = 0 ] || fail "a bell rang on $day"
done
for check in "2026-12-17 17" "2026-12-20 17" "2026-12-20 18"; do
  read -r day bell <<<"$check"
  [ "$(sounded_on "$day" "$bell")" = 1 ] || fail "bell $bell sounded $(sounded_on "$day" "$bell") times on $day"
done
audio_wait_heard 20 "$SESSION_TMP/bells.raw" Ring 2 || fail "the two rings were not heard"
audio_record_stop
heard=$(audio_sounds "$SESSION_TMP/bells.raw" | awk '$5 == "Ring"' | wc -l)
[ "$heard" = 2 ] || { audio_sounds "$SESSION_TMP/bells.raw" >&2; fail "heard $heard rings, expected 2"; }

# The principal's view of Sunday.
"$BELVOR_BIN_DIR/belvor" --journal 2026-12-20 >"$SESSION_TMP/report.txt"
cat "$SESSION_TMP/report.txt"
grep -q "! bell 18" "$SESSION_TMP/report.txt" || fail "the report does not mark bell 18"
grep -q "1 rang, 1 could not sound" "$SESSION_TMP/report.txt" || fail "the report's count is wrong"
echo "unattended week journey passed"
