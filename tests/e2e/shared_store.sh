#!/usr/bin/env bash
# Two computers share one timetable through a PostgreSQL server: two belvor
# processes, each with its own session folders and working folder, on one
# display, one sound sink and one private server. First the set-up command
# against a role without rights, an empty server, and tables already there.
# Then computer B runs its timetable and hides; a time typed on computer A
# reaches B's field and store file, and B rings it at its minute; B's journal
# says where the time came from. Then the server stops: A says so, B rings
# the next bell from its own file, and an edit made on A meanwhile reaches B,
# and B's journal, once the server is back.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_audio.sh"
source "$(dirname "$0")/lib_schedule.sh"
source "$(dirname "$0")/lib_pg.sh"

session_init
start_display
start_tray_host
audio_start
pg_start || fail "the private PostgreSQL server did not start"
use_session_registry
STORE="$BELVOR_BIN_DIR/belvor-store"

# computer NAME: its working folder and session folders, its settings naming
# the server.
computer() {
  local dir="$SESSION_TMP/$1"
  mkdir -p "$dir/config/belvor" "$dir/state"
  mkdir -m 700 "$dir/runtime"
  "$BELVOR_SOURCE_DIR/scripts/prepare-workdir.sh" "$BELVOR_BUILD_DIR" "$dir/work"
  printf '[store]\nserver = %s\n' "$(pg_server bells)" >"$dir/config/belvor/belvor.conf"
}
# on NAME COMMAND...: runs COMMAND as that computer, in its own process.
on() {
  local dir="$SESSION_TMP/$1"
  shift
  (cd "$dir/work" && XDG_RUNTIME_DIR="$dir/runtime" XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state" \
    exec "$@")
}
# start_computer NAME: belvor as that computer; sets PID_NAME to belvor's own PID.
PID_a="" PID_b=""
# The store's news ("sharing the timetable through ...") is quiet unless asked for.
start_computer() {
  local dir="$SESSION_TMP/$1"
  (cd "$dir/work" && XDG_RUNTIME_DIR="$dir/runtime" XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state" \
    QT_LOGGING_RULES="belvor.store.info=true" exec "$BELVOR_BIN_DIR/belvor") >"$SESSION_TMP/$1.log" 2>&1 &
  session_track $!
  printf -v "PID_$1" '%s' $!
}
# journalled_on NAME PATTERN: a line of that computer's journal matches.
journalled_on() { grep -q -- "$2" "$SESSION_TMP/$1/state/belvor/journal.log"; }
stored_on() { sqlite3 "$SESSION_TMP/$1/work/db_taim.mdb" "SELECT \"$3\" FROM \"$2\""; }
failed() {
  local name
  for name in a b; do [ -f "$SESSION_TMP/$name.log" ] && sed "s/^/$name: /" "$SESSION_TMP/$name.log" >&2; done
  fail "$@"
}

computer a
computer b

# The set-up command: the bell computers' role may not create tables; the
# owner creates them and uploads A's store; a second init finds them.
pg_sql "CREATE ROLE bells LOGIN; CREATE ROLE timetable_owner LOGIN; GRANT CREATE ON SCHEMA public TO timetable_owner"
out=$(on a "$STORE" "--server=$(pg_server bells)" init 2>&1) && failed "init as a role without rights succeeded"
grep -q "no right to create tables" <<<"$out" || failed "init without rights said: $out"
out=$(on a "$STORE" "--server=$(pg_server timetable_owner)" init --push 2>&1) || failed "init said: $out"
grep -q "created the tables" <<<"$out" || failed "init said: $out"
out=$(on a "$STORE" "--server=$(pg_server timetable_owner)" init 2>&1) || failed "a second init said: $out"
grep -q "already there" <<<"$out" || failed "a second init said: $out"
[ "$(pg_sql 'SELECT "2" FROM db_5_minot')" = "07:15" ] || failed "init --push did not upload the store"
pg_sql "GRANT SELECT, INSERT, UPDATE ON db_5_minot, db_no_5, belvor_edits TO bells" timetable_owner

# B opens its schedule window and runs the timetable with five minutes: hidden.
# A starts after that: both main windows open at the screen's centre.
# B's first tick comes a minute after its Run; Run early in a minute puts that
# tick well inside the next one, which is the minute typed on A.
start_computer b
main_b=$(wait_window "$PID_b" "$MAIN_TITLE") || failed "B's main window did not appear"
wait_for 60 bash -c 's=$((10#$(date +%S))); [ "$s" -ge 5 ] && [ "$s" -le 30 ]' || failed "the clock never came round"
due=$(date -d '+60 seconds' +%H:%M)
arm_with_run "$PID_b" "$main_b" 1 || failed "B did not arm its timetable"
start_computer a
main_a=$(wait_window "$PID_a" "$MAIN_TITLE") || failed "A's main window did not appear"
schedule_a=$(open_schedule "$PID_a" "$main_a") || failed "A's schedule window did not open"
wait_for 20 grep -q "sharing the timetable" "$SESSION_TMP/a.log" || failed "A did not reach the server"
wait_for 20 grep -q "sharing the timetable" "$SESSION_TMP/b.log" || failed "B did not reach the server"

# A time due at B's next tick, typed on A into bell 3 (Text3).
audio_record_start "$SESSION_TMP/bells.raw"
window_geometry "$schedule_a"
click_at $((WX + 344)) $((WY + 164))
xdotool key ctrl+a
xdotool type --delay 30 "$due"
wait_for 5 bash -c "[ \"\$(sqlite3 '$SESSION_TMP/b/work/db_taim.mdb' 'SELECT \"3\" FROM db_5_minot')\" = '$due' ]" ||
  failed "B's store does not hold $due for bell 3 within 5 seconds: $(stored_on b db_5_minot 3)"
screenshot "$SHOTS/shared-store-typed.png"
audio_wait_heard 90 "$SESSION_TMP/bells.raw" Ring || failed "B did not ring bell 3 at $due"
# The time landed on B a keystroke at a time; its last change names the server
# and the computer it was typed on (both computers here are this machine).
journalled_on b "	time	3	[^	]*	[^	]*	$due	server $(uname -n)\$" ||
  failed "B's journal does not say that bell 3's $due came from the server: $(grep '	time	' "$SESSION_TMP/b/state/belvor/journal.log")"

# Bell 5, due at B's tick a minute later, reaches B; then the server stops:
# A's data bar says so, B rings bell 5 from its own file, and an edit made
# meanwhile stays on A.
later=$(date -d "@$(($(date -d "$due" +%s) + 60))" +%H:%M)
click_at $((WX + 344)) $((WY + 244)) # Text5
xdotool key ctrl+a
xdotool type --delay 30 "$later"
wait_for 5 bash -c "[ \"\$(sqlite3 '$SESSION_TMP/b/work/db_taim.mdb' 'SELECT \"5\" FROM db_5_minot')\" = '$later' ]" ||
  failed "B's store does not hold $later for bell 5 within 5 seconds: $(stored_on b db_5_minot 5)"
pg_stop
wait_for 20 grep -q "server cannot be used" "$SESSION_TMP/a.log" || failed "A did not notice the server stopped"
wait_for 20 grep -q "server cannot be used" "$SESSION_TMP/b.log" || failed "B did not notice the server stopped"
window_geometry "$schedule_a"
click_at $((WX + 344)) $((WY + 204)) # Text4
xdotool key ctrl+a
xdotool type --delay 30 "08:06"
wait_for 5 bash -c "[ \"\$(sqlite3 '$SESSION_TMP/a/work/db_taim.mdb' 'SELECT \"4\" FROM db_5_minot')\" = 08:06 ]" ||
  failed "A's store does not hold the edit made offline"
screenshot "$SHOTS/shared-store-offline.png"
[ "$(stored_on b db_5_minot 4)" = "08:05" ] || failed "B changed without a server"
audio_wait_heard 90 "$SESSION_TMP/bells.raw" Ring 2 || failed "B did not ring bell 5 at $later without the server"
audio_record_stop
pg_up || failed "the server did not come back"
wait_for 20 bash -c "[ \"\$(sqlite3 '$SESSION_TMP/b/work/db_taim.mdb' 'SELECT \"4\" FROM db_5_minot')\" = 08:06 ]" ||
  failed "the edit made offline did not reach B once the server was back"
[ "$(pg_sql 'SELECT "4" FROM db_5_minot')" = "08:06" ] || failed "the server does not hold the offline edit"
wait_for 5 journalled_on b "	time	4	[^	]*	08:05	08:06	server $(uname -n)\$" ||
  failed "B's journal does not say that bell 4's 08:06 came from the server"
echo "shared store journey passed"
