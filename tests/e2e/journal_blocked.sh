#!/usr/bin/env bash
# A journal whose file blocks: journal.log is a FIFO that nobody reads, so
# that opening it to write waits for ever, as a hung network home folder
# holds every write. belvor, started armed, still rings its bell at its
# minute, and ends promptly with 0 when its icon's menu asks it to.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_audio.sh"
source "$(dirname "$0")/lib_schedule.sh"
command -v sqlite3 >/dev/null || fail "sqlite3 is missing (scripts/install-deps.sh test)"
session_init
start_display
start_tray_host
audio_start
fresh_workdir
mkdir -p "$XDG_STATE_HOME/belvor" "$XDG_CONFIG_HOME/belvor"
mkfifo "$XDG_STATE_HOME/belvor/journal.log"
# Every day a school day, whichever day the journey runs on.
printf '[school]\nweekend =\n' >"$XDG_CONFIG_HOME/belvor/belvor.conf"

# Armed no later than 40 seconds into a minute, the first tick falls in the
# next minute: bell 1's time, every other field of the timetable empty.
wait_for 30 bash -c '[ $((10#$(date +%S))) -le 40 ]' || fail "the clock never came round"
due=$(date -d '+60 seconds' +%H:%M)
sqlite3 "$WORK/db_taim.mdb" "UPDATE db_5_minot SET \"1\" = '$due', \
  $(for i in $(seq 2 16); do printf '"%s" = %s' "$i" "''"; [ "$i" -lt 16 ] && printf ', '; done);"
audio_record_start "$SESSION_TMP/bells.raw"
(cd "$WORK" && exec "$BELVOR_BIN_DIR/belvor" --arm with-five-minutes) >"$SESSION_TMP/belvor.log" 2>&1 &
BELVOR_PID=$!
session_track "$BELVOR_PID"

wait_for 20 tray_icon "$BELVOR_PID" || fail "no icon in the notification area: the start waited on the journal"
audio_wait_heard 150 "$SESSION_TMP/bells.raw" Ring ||
  { audio_sounds "$SESSION_TMP/bells.raw" >&2; fail "bell 1 was not heard at $due"; }
audio_record_stop
[ -p "$XDG_STATE_HOME/belvor/journal.log" ] || fail "journal.log is no longer the FIFO"

# The exit item, answered Yes: the end waits on the journal for a bounded
# time only.
right_click_icon Up Return
wait_for 10 exit_question_shown || fail "the exit confirmation did not appear"
xdotool key Return
wait_belvor_exit || fail "belvor did not end after Yes: its end waited on the journal"
[ "$BELVOR_EXIT" -eq 0 ] || fail "belvor exited with $BELVOR_EXIT"
echo "blocked journal journey passed"
