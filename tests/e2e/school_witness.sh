#!/usr/bin/env bash
# The whole school sees every bell: two computers, A and B, on one private
# PostgreSQL server, both started with --arm under a faked clock running ten
# times fast, bells 17, 18 and 19 at 07:00, 07:02 and 07:10. A plays to a
# sink of its own that is muted, so each of its bells is a failed sounding
# (a Ring.wav of A's that is broken fails it too); B rings bell 17 and is
# killed before bell 18. A, still running, journals B's missed bell 18 and
# tells it as a desktop notification within two minutes of that minute's end;
# `belvor --journal --school` on A shows ! for A's bells and + then ? for B's,
# and its page, rendered by a headless Chromium, shows the grid.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_audio.sh"
source "$(dirname "$0")/lib_faked_day.sh"
source "$(dirname "$0")/lib_pg.sh"

DAY=2026-12-17 # a Thursday, a school day with a weekend of Friday and Saturday
RATE=10
session_init
start_display
start_tray_host
audio_start
pg_start || fail "the private PostgreSQL server did not start"
use_session_registry
STORE="$BELVOR_BIN_DIR/belvor-store"

# computer NAME: its working folder with bells 17 to 19 only, its session
# folders, and its settings naming the server and itself.
computer() {
  local dir="$SESSION_TMP/$1"
  mkdir -p "$dir/config/belvor" "$dir/state"
  mkdir -m 700 "$dir/runtime"
  "$BELVOR_SOURCE_DIR/scripts/prepare-workdir.sh" "$BELVOR_BUILD_DIR" "$dir/work"
  WORK="$dir/work" only_bells 07:00 07:02 07:10
  printf '[school]\nweekend = friday, saturday\n[store]\nserver = %s\ncomputer = %s\n' "$(pg_server bells)" "$1" \
    >"$dir/config/belvor/belvor.conf"
}
# on NAME COMMAND...: runs COMMAND as that computer, on the faked clock, in
# the process of the subshell.
on() {
  local name=$1 dir="$SESSION_TMP/$1"
  shift
  cd "$dir/work" && XDG_RUNTIME_DIR="$dir/runtime" XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state" \
    PULSE_SINK="${SINK_OF[$name]}" LD_PRELOAD="$FAKETIME_LIB" FAKETIME_TIMESTAMP_FILE="$CLOCK" FAKETIME_NO_CACHE=1 exec "$@"
}
# start_computer NAME: belvor as that computer; sets PID_NAME to belvor's own PID.
PID_A="" PID_B=""
start_computer() {
  (on "$1" "$BELVOR_BIN_DIR/belvor" --arm without-five-minutes) >"$SESSION_TMP/$1.log" 2>&1 &
  session_track $!
  printf -v "PID_$1" '%s' $!
}
journal_of() { echo "$SESSION_TMP/$1/state/belvor/journal.log"; }
failed() {
  local name
  for name in A B; do
    [ -f "$SESSION_TMP/$name.log" ] && sed "s/^/$name: /" "$SESSION_TMP/$name.log" >&2
    [ -f "$(journal_of "$name")" ] && sed "s/^/$name journal: /" "$(journal_of "$name")" >&2
  done
  [ -f "$SESSION_TMP/notify.log" ] && sed 's/^/notified: /' "$SESSION_TMP/notify.log" >&2
  fail "$@"
}
recorded() { [ "$(pg_sql "SELECT count(*) FROM belvor_soundings WHERE $1")" -ge 1 ]; }
both_alive() { [ "$(pg_sql "SELECT count(DISTINCT computer) FROM belvor_alive")" = 2 ]; }

# The server, set up by its owner from A's store; the bells' role granted.
computer A
computer B
# A's speaker, a sink of the same server of its own, muted; B plays to the
# server's own null sink.
pactl load-module module-null-sink sink_name=speaker_a rate=48000 channels=2 >/dev/null ||
  failed "no sink for A"
pactl set-sink-mute speaker_a 1
declare -A SINK_OF=([A]=speaker_a [B]="$AUDIO_SINK")
pg_sql "CREATE ROLE bells LOGIN; CREATE ROLE timetable_owner LOGIN; GRANT CREATE ON SCHEMA public TO timetable_owner"
out=$(cd "$SESSION_TMP/A/work" && "$STORE" "--server=$(pg_server timetable_owner)" init --push 2>&1) ||
  failed "init said: $out"
out=$("$STORE" "--server=$(pg_server timetable_owner)" grant bells 2>&1) || failed "grant said: $out"

# A private session bus with the notification stand-in, for both.
dbus-daemon --session --nofork --address="unix:path=$SESSION_TMP/bus" >"$SESSION_TMP/dbus.log" 2>&1 &
session_track $!
export DBUS_SESSION_BUS_ADDRESS="unix:path=$SESSION_TMP/bus"
wait_for 10 test -S "$SESSION_TMP/bus" || failed "the private session bus did not start"
"$BELVOR_BIN_DIR/notify_standin" >"$SESSION_TMP/notify.log" 2>&1 &
session_track $!
wait_for 10 grep -q ready "$SESSION_TMP/notify.log" || failed "the notification stand-in did not start"

# Both start at 06:57:02 of the faked clock, which runs from each one's start:
# their ticks then come early in each minute, and A's look after 07:04 well
# before 07:05 also when a loaded machine holds a tick back a second or two.
CLOCK="$SESSION_TMP/faketime.rc"
printf "%+d x%d\n" $(($(date -d "$DAY 06:57:02" +%s) - $(date +%s))) "$RATE" >"$CLOCK"
start_computer A
start_computer B
for name in A B; do
  wait_for 20 grep -q "	armed	without-five-minutes	unattended" "$(journal_of "$name")" ||
    failed "$name did not arm its timetable"
done
wait_for 20 both_alive ||
  failed "the two computers did not mark themselves alive on the server"

# 07:00: B rings bell 17 and says so on the server; A's fails. Then B is
# killed, before 07:02.
wait_for 60 recorded "computer = 'B' AND bell = 17 AND NOT failed" || failed "B's bell 17 did not reach the server"
kill -KILL "$PID_B"
wait "$PID_B" 2>/dev/null || true
session_untrack "$PID_B"
grep -q "	sounded	18	" "$(journal_of B)" && failed "B rang bell 18 before it was killed: the day ran too fast"
wait_for 30 recorded "computer = 'A' AND bell = 17 AND failed" || failed "A's failed bell 17 did not reach the server"

# A journals B's missed bell 18 and tells it, within two minutes of 07:03.
wait_for 60 grep -q "	school	B	without-five-minutes	18	07:02	missed	" "$(journal_of A)" ||
  failed "A did not journal B's missed bell 18"
told=$(awk -F'\t' '$2 == "school" && $3 == "B" && $5 == 18 { print $1 }' "$(journal_of A)")
[ "$(wc -l <<<"$told")" = 1 ] || failed "A journalled B's bell 18 more than once: $told"
[[ $told < "${DAY}T07:05:01" ]] || failed "A told B's missed bell 18 only at $told"
wait_for 10 grep -q "^notify	belvor	جرس فات في B	bell 18 (07:02) on B: armed at" "$SESSION_TMP/notify.log" ||
  failed "no notification of B's missed bell 18"
wait_for 30 recorded "computer = 'A' AND bell = 18 AND failed" || failed "A's failed bell 18 did not reach the server"

# The school's day, as the principal reads it on A at 07:06, and as a page.
# The faked clock runs from each program's start: the report's is set still.
school_journal() {
  (cd "$SESSION_TMP/A/work" && XDG_CONFIG_HOME="$SESSION_TMP/A/config" LD_PRELOAD="$FAKETIME_LIB" \
    FAKETIME="@$DAY 07:06:00" exec "$BELVOR_BIN_DIR/belvor" --journal --school "$DAY" "$@")
}
report=$(school_journal 2>&1) || failed "the school's journal failed: $report"
echo "$report"
row() { grep -- "bell $1 " <<<"$report" | head -n1 | tr -s ' ' | sed 's/ *$//'; }
[[ $(row 17) == *" 07:00 ! +" ]] || failed "bell 17 is not ! on A and + on B: $(row 17)"
[[ $(row 18) == *" 07:02 ! ?" ]] || failed "bell 18 is not ! on A and ? on B: $(row 18)"
[[ $(row 19) == *" 07:10 . ." ]] || failed "bell 19 is not still to ring on both: $(row 19)"
grep -q "^  ! A  without-five-minutes bell 17  07:00: muted" <<<"$report" || failed "A's bell 17 is not told muted"
grep -q "^  ? B  without-five-minutes bell 18  07:02: armed at 06:5" <<<"$report" || failed "B's bell 18 has no why"
grep -q "1 rang, 2 could not sound, 1 missed" <<<"$report" || failed "the report's count is wrong"

page="$SESSION_TMP/school.html"
school_journal --format=html >"$page" || failed "the page was not written"
if command -v chromium >/dev/null; then
  mkdir -p "$SHOTS"
  browse() {
    chromium --headless --no-sandbox --disable-gpu --user-data-dir="$SESSION_TMP/chromium" \
      --enable-logging=stderr --v=0 --window-size=900,500 "$@" "file://$page"
  }
  browse --dump-dom >"$SESSION_TMP/dom.html" 2>"$SESSION_TMP/chromium.log" ||
    { cat "$SESSION_TMP/chromium.log" >&2; failed "Chromium could not render the page"; }
  # The grid as the browser built it: a failed and a missed cell, titled.
  grep -q '<td class="failed" title="A، الجرس 17' "$SESSION_TMP/dom.html" || failed "no failed cell in the rendered page"
  grep -q '<td class="missed" title="B، الجرس 18' "$SESSION_TMP/dom.html" || failed "no missed cell in the rendered page"
  ! grep -E "CONSOLE|Refused to|Uncaught" "$SESSION_TMP/chromium.log" >&2 || failed "the page had errors in Chromium"
  browse --screenshot="$SHOTS/school-witness-report.png" >/dev/null 2>>"$SESSION_TMP/chromium.log" ||
    failed "Chromium took no screenshot"
  [ -s "$SHOTS/school-witness-report.png" ] || failed "the screenshot is empty"
else
  echo "chromium is missing (scripts/install-deps.sh test): the page was not rendered" >&2
  exit 1
fi
echo "school witness journey passed"
