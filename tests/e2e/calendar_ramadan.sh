#!/usr/bin/env bash
# The last day of Sha'ban into the first of Ramadan, with no one at the
# keyboard: belvor started with --arm under a faked clock running ten times
# fast, a place set for the noon prayer and a rule for Ramadan in the settings
# file. On 29 Sha'ban 1445 (2024-03-10) the default timetable rings and bell
# 12 takes that day's noon prayer; on 1 Ramadan (2024-03-11) the rule arms the
# other timetable too and bell 12 takes the new day's time, a minute earlier.
# Bell 12 is heard at the null sink in its computed minute on both days.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_audio.sh"
source "$(dirname "$0")/lib_faked_day.sh"
faked_day_session

# Bell 12 typed long ago as 11:11; bell 17 of the other timetable at 09:32;
# every other field empty.
without=() with=()
for i in $(seq 1 10); do without+=("\"$i\" = ''"); done
for i in $(seq 1 16); do with+=("\"$i\" = ''"); done
without[0]="\"1\" = '09:32'"
with[11]="\"12\" = '11:11'"
(
  IFS=,
  sqlite3 "$WORK/db_taim.mdb" "UPDATE db_no_5 SET ${without[*]}; UPDATE db_5_minot SET ${with[*]};"
) || fail "the store could not be prepared"

# At 39.88° E the sun crosses at 09:31 UTC on the 10th and at 09:30 on the
# 11th: the equation of time moves it a third of a minute a day in March.
mkdir -p "$XDG_CONFIG_HOME/belvor"
cat >"$XDG_CONFIG_HOME/belvor/belvor.conf" <<'CONF'
[school]
weekend = friday, saturday
[place]
latitude = 21.4
longitude = 39.88
[timetables]
default = with-five-minutes
ramadan = with-five-minutes, without-five-minutes
CONF

# What the program will do, as --calendar tells it beforehand.
"$BELVOR_BIN_DIR/belvor" --calendar 2024-03-10 --days 2 --format=tsv >"$SESSION_TMP/calendar.tsv" ||
  fail "--calendar failed"
cat "$SESSION_TMP/calendar.tsv"
printf '%s\n' \
  "2024-03-10	h1445-08-29	school	default	with-five-minutes	09:31" \
  "2024-03-11	h1445-09-01	school	ramadan	with-five-minutes,without-five-minutes	09:30" |
  diff - "$SESSION_TMP/calendar.tsv" >&2 || fail "--calendar does not show the two days as expected"
NOON1=$(sed -n 1p "$SESSION_TMP/calendar.tsv" | cut -f6)
NOON2=$(sed -n 2p "$SESSION_TMP/calendar.tsv" | cut -f6)

RATE=10
CLOCK="$SESSION_TMP/faketime.rc"
epoch() { date -d "$1" +%s; }
now_ms() { date +%s%3N; }
OFFSET=$(($(epoch "2024-03-10 09:29:00") - $(date +%s)))
printf "%+d x%d\n" "$OFFSET" "$RATE" >"$CLOCK"
OFFSET0=$OFFSET
audio_record_start "$SESSION_TMP/bells.raw"
(cd "$WORK" && exec env LD_PRELOAD="$FAKETIME_LIB" FAKETIME_TIMESTAMP_FILE="$CLOCK" FAKETIME_NO_CACHE=1 \
  "$BELVOR_BIN_DIR/belvor" --arm with-five-minutes) >"$SESSION_TMP/belvor.log" 2>&1 &
BELVOR_PID=$!
session_track "$BELVOR_PID"
wait_for 20 test -s "$JOURNAL_FILE" || fail "belvor wrote no journal"
T0=$(now_ms)
F0=$(epoch "$(head -n1 "$JOURNAL_FILE" | cut -f1)")
fake_now() { echo $((F0 + ($(now_ms) - T0) * RATE / 1000 + OFFSET - OFFSET0)); }
jump_to() {
  OFFSET=$((OFFSET + $(epoch "$1") - $(fake_now)))
  printf "%+d x%d\n" "$OFFSET" "$RATE" >"$CLOCK"
}
logged() { grep -q "^$1" "$JOURNAL_FILE"; }
noon_set() { logged "$1T[0-9:]*	time	12	.*	$2	$3	the noon prayer of $1 at 21.4, 39.88"; }

# 29 Sha'ban: the default timetable only; bell 12 at the day's noon prayer.
wait_for 10 noon_set 2024-03-10 11:11 "$NOON1" || fail "bell 12 did not take the noon prayer at the start"
wait_for 10 logged "2024-03-10T[0-9:]*	notice	2024-03-10: the rule \"default\" chooses with-five-minutes" ||
  fail "the day's rule was not journalled"
logged "2024-03-10T[0-9:]*	armed	without-five-minutes" && fail "the other timetable was armed before Ramadan"
wait_for 30 logged "2024-03-10T$NOON1:[0-9]*	sounded	12	.*	Athan.wav	played" ||
  fail "bell 12 did not ring at $NOON1 on 29 Sha'ban"
audio_wait_heard 20 "$SESSION_TMP/bells.raw" Athan 1 || fail "the first noon bell was not heard"

# 1 Ramadan, reached as a computer waking two minutes before: the rule arms
# both timetables, and bell 12 takes the new day's time.
jump_to "2024-03-11 09:28:00"
wait_for 30 noon_set 2024-03-11 "$NOON1" "$NOON2" || fail "bell 12 did not take the new day's noon prayer"
wait_for 10 logged "2024-03-11T[0-9:]*	notice	2024-03-11: the rule \"ramadan\" chooses with-five-minutes and without-five-minutes" ||
  fail "Ramadan's rule was not journalled"
logged "2024-03-11T[0-9:]*	armed	without-five-minutes	unattended" || fail "Ramadan did not arm the other timetable"
wait_for 30 logged "2024-03-11T$NOON2:[0-9]*	sounded	12	.*	Athan.wav	played" ||
  fail "bell 12 did not ring at $NOON2 on 1 Ramadan"
wait_for 30 logged "2024-03-11T09:3[23]:[0-9]*	sounded	17	.*	Ring.wav	played" ||
  fail "the Ramadan timetable's bell 17 did not ring"
audio_wait_heard 20 "$SESSION_TMP/bells.raw" Athan 2 || fail "the second noon bell was not heard"
audio_wait_heard 20 "$SESSION_TMP/bells.raw" Ring 1 || fail "bell 17 was not heard"
audio_record_stop
heard=$(audio_sounds "$SESSION_TMP/bells.raw" | awk '{print $5}' | tr '\n' ' ')
[ "$heard" = "Athan Athan Ring " ] || { audio_sounds "$SESSION_TMP/bells.raw" >&2; fail "heard: $heard"; }
# Each once on its day.
[ "$(grep -c "	sounded	12	" "$JOURNAL_FILE")" = 2 ] || fail "bell 12 did not sound once a day"

# The journal's report gives the Hijri date beside the Gregorian one.
"$BELVOR_BIN_DIR/belvor" --journal 2024-03-11 >"$SESSION_TMP/report.txt"
cat "$SESSION_TMP/report.txt"
head -n1 "$SESSION_TMP/report.txt" | grep -q "رمضان" || fail "the report does not give the Hijri date"
echo "calendar Ramadan journey passed"
