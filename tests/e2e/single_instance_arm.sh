#!/usr/bin/env bash
# A later start with --arm while a copy runs on its main window: the running
# copy arms that timetable unattended, as a first start with --arm would
# (the main window goes, the icon stands in the notification area, the
# journal records the arming), and the later start ends with 0. Asked again,
# the running copy leaves the arming as it is.
source "$(dirname "$0")/lib.sh"
# A failure shows the journal and the later start's words too.
eval "$(declare -f fail | sed '1s/^fail/lib_fail/')"
fail() {
  [ -f "${JOURNAL_FILE:-}" ] && sed 's/^/journal: /' "$JOURNAL_FILE" >&2
  [ -f "$SESSION_TMP/later.log" ] && sed 's/^/later start: /' "$SESSION_TMP/later.log" >&2
  lib_fail "$@"
}
session_init
start_display
start_tray_host
fresh_workdir
JOURNAL_FILE="$XDG_STATE_HOME/belvor/journal.log"

# start_later ARGS...: a later start of belvor in $WORK; sets BELVOR_PID.
start_later() {
  (cd "$WORK" && exec "$BELVOR_BIN_DIR/belvor" "$@") >"$SESSION_TMP/later.log" 2>&1 &
  BELVOR_PID=$!
  session_track "$BELVOR_PID"
}
armings() { grep -c $'\tarmed\twith-five-minutes\tunattended$' "$JOURNAL_FILE" || true; }

start_belvor
first=$BELVOR_PID
wait_window "$first" "$MAIN_TITLE" >/dev/null || fail "the main window did not appear"
wait_for 20 test -s "$JOURNAL_FILE" || fail "belvor wrote no journal"
[ "$(armings)" -eq 0 ] || fail "armed before it was asked"

start_later --arm with-five-minutes
wait_belvor_exit || fail "the later start did not end"
[ "$BELVOR_EXIT" -eq 0 ] || fail "the later start exited with $BELVOR_EXIT"
[ "$(armings)" -eq 1 ] || fail "the running copy did not journal the arming"
wait_for 20 window_gone "$first" "$MAIN_TITLE" || fail "the main window stayed"
wait_for 20 tray_icon "$first" || fail "no icon in the notification area"

start_later --arm with-five-minutes
wait_belvor_exit || fail "the second later start did not end"
[ "$BELVOR_EXIT" -eq 0 ] || fail "the second later start exited with $BELVOR_EXIT"
[ "$(armings)" -eq 1 ] || fail "a timetable already armed unattended was armed again"
kill -0 "$first" || fail "the running copy ended"
echo "later start with --arm journey passed"
