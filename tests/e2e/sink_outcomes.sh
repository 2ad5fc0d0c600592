#!/usr/bin/env bash
# Where the bells' sound went, as the private sound server tells it: belvor
# started with --arm under a faked clock ten times fast, five bells a minute
# apart, the null sink changed between them. Muted for the first two, at
# volume 0 for the third, the fourth's sink taken away while it plays, the
# last played. Each is journalled with its own outcome and the sink's facts, the
# first four marked "!" in --journal, the last "+" and said to be a virtual
# sink; one desktop notification per cause, not one per bell. With no login
# manager to hold the computer awake the journal says so once and the bells
# ring all the same.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_audio.sh"
source "$(dirname "$0")/lib_faked_day.sh"
faked_day_session

# Bells 17 to 21 of the timetable without five minutes, 08:00 to 08:04.
only_bells 08:00 08:01 08:02 08:03 08:04

# A private session bus with the stand-in notification service on it; no
# system bus at all.
dbus-daemon --session --nofork --address="unix:path=$SESSION_TMP/bus" >"$SESSION_TMP/dbus.log" 2>&1 &
session_track $!
export DBUS_SESSION_BUS_ADDRESS="unix:path=$SESSION_TMP/bus"
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$SESSION_TMP/no-system-bus"
wait_for 10 test -S "$SESSION_TMP/bus" || fail "the private session bus did not start"
"$BELVOR_BIN_DIR/notify_standin" >"$SESSION_TMP/notify.log" 2>&1 &
session_track $!
wait_for 10 grep -q ready "$SESSION_TMP/notify.log" || fail "the notification stand-in did not start"

pactl set-sink-mute "$AUDIO_SINK" 1
RATE=10
OFFSET=$(($(date -d "2026-12-17 07:59:40" +%s) - $(date +%s)))
printf "%+d x%d\n" "$OFFSET" "$RATE" >"$SESSION_TMP/faketime.rc"
(cd "$WORK" && exec env LD_PRELOAD="$FAKETIME_LIB" FAKETIME_TIMESTAMP_FILE="$SESSION_TMP/faketime.rc" \
  FAKETIME_NO_CACHE=1 "$BELVOR_BIN_DIR/belvor" --arm without-five-minutes) >"$SESSION_TMP/belvor.log" 2>&1 &
BELVOR_PID=$!
session_track "$BELVOR_PID"

# sounded BELL OUTCOME: the journal has bell BELL's sounding with OUTCOME.
sounded() { grep -q "	sounded	$1	[^	]*	Ring.wav	$2	" "$JOURNAL_FILE"; }
streams() { pactl list short sink-inputs | wc -l; }

wait_for 40 sounded 17 muted || fail "bell 17 on a muted sink was not journalled as muted"
wait_for 20 sounded 18 muted || fail "bell 18 on a muted sink was not journalled as muted"
pactl set-sink-mute "$AUDIO_SINK" 0
pactl set-sink-volume "$AUDIO_SINK" 0%
wait_for 20 sounded 19 "volume zero" || fail "bell 19 at volume 0 was not journalled so"
pactl set-sink-volume "$AUDIO_SINK" 100%
# Bell 20's sink goes while it plays (Ring.wav lasts two seconds), as a USB
# speaker pulled out: with no other sink to go to, the server ends the stream.
# The sink is back for bell 21.
wait_for 10 bash -c "[ \$(pactl list short sink-inputs | wc -l) = 0 ]" || fail "bell 19's stream did not end"
wait_for 20 bash -c "[ \$(pactl list short sink-inputs | wc -l) -gt 0 ]" || fail "bell 20's stream did not come"
pactl unload-module "$(pactl list short modules | awk '$2 == "module-null-sink" { print $1 }')"
pactl load-module module-null-sink sink_name="$AUDIO_SINK" rate=48000 channels=2 >/dev/null
wait_for 20 sounded 20 "cut short" || fail "bell 20, its sink gone, was not journalled as cut short"
wait_for 20 sounded 21 played || fail "bell 21 was not journalled as played"
sed 's/^/journal: /' "$JOURNAL_FILE"

# The sink's facts ride with each entry.
fact() { grep "	sounded	$1	" "$JOURNAL_FILE" | tr '\t' '\n' | grep -q "^$2$"; }
fact 17 "sink=$AUDIO_SINK" && fact 17 "muted=yes" || fail "bell 17's entry lacks the muted sink"
fact 19 "volume=0%" || fail "bell 19's entry lacks the volume"
fact 20 "cut-short=yes" && fact 20 "length=2.00" || fail "bell 20's entry lacks the cut"
fact 21 "virtual=yes" && fact 21 "muted=no" && fact 21 "cut-short=no" || fail "bell 21's entry lacks its facts"
grep "	sounded	21	" "$JOURNAL_FILE" | grep -q "a virtual sink with no speaker" || fail "the null sink was not said"

# One notification per cause: two muted bells, one notice.
for cause in muted "volume zero" "cut short"; do
  wait_for 10 grep -q "^notify	belvor	.*: $cause" "$SESSION_TMP/notify.log" ||
    { cat "$SESSION_TMP/notify.log" >&2; fail "no notification for '$cause'"; }
done
[ "$(grep -c "^notify	belvor	.*: muted" "$SESSION_TMP/notify.log")" = 1 ] ||
  { cat "$SESSION_TMP/notify.log" >&2; fail "the muted sink was notified more than once"; }
grep -q "bell 21" "$SESSION_TMP/notify.log" && fail "the bell that played was notified"

# No login manager: said once, and the bells rang all the same.
[ "$(grep -c "	awake	refused	" "$JOURNAL_FILE")" = 1 ] || fail "the missing login manager was not journalled once"

kill -TERM "$BELVOR_PID"
wait "$BELVOR_PID" || true
session_untrack "$BELVOR_PID"
"$BELVOR_BIN_DIR/belvor" --journal 2026-12-17 >"$SESSION_TMP/report.txt"
cat "$SESSION_TMP/report.txt"
for bell in 17 18 19 20; do
  grep -q "! bell $bell" "$SESSION_TMP/report.txt" || fail "the report does not mark bell $bell as failed"
done
grep -q "+ bell 21" "$SESSION_TMP/report.txt" || fail "the report does not mark bell 21 as rung"
grep -q "1 rang, 4 could not sound" "$SESSION_TMP/report.txt" || fail "the report's count is wrong"
echo "sink outcomes journey passed"
