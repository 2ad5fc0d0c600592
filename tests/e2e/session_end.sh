#!/usr/bin/env bash
# The session ends under belvor: SIGTERM and SIGHUP end it with 0, the
# display's loss as the toolkit ends it (1); each time the journal's last
# line is the end, with its cause.
source "$(dirname "$0")/lib.sh"
# A failure shows the journal too.
eval "$(declare -f fail | sed '1s/^fail/lib_fail/')"
fail() {
  [ -f "${JOURNAL_FILE:-}" ] && sed 's/^/journal: /' "$JOURNAL_FILE" >&2
  lib_fail "$@"
}
session_init
start_display
xvfb=${SESSION_PIDS[-1]}
start_tray_host
fresh_workdir
JOURNAL_FILE="$XDG_STATE_HOME/belvor/journal.log"

ends() { grep -c $'\tend\t' "$JOURNAL_FILE" || true; }
# last_line: the kind and fields of the journal's last line.
last_line() { tail -n 1 "$JOURNAL_FILE" | cut -f 2-; }

# ended_by HOW EXIT CAUSE: starts belvor, ends it with HOW, checks its exit
# code and the journal's last line.
ended_by() {
  local before
  start_belvor
  wait_window "$BELVOR_PID" "$MAIN_TITLE" >/dev/null || fail "the main window did not appear"
  wait_for 20 test -s "$JOURNAL_FILE" || fail "belvor wrote no journal"
  before=$(ends)
  $1
  wait_belvor_exit || fail "belvor did not end on $1"
  [ "$BELVOR_EXIT" -eq "$2" ] || fail "belvor ended with $BELVOR_EXIT on $1, not $2"
  [ "$(ends)" -eq $((before + 1)) ] || fail "no end journalled on $1"
  [ "$(last_line)" = "end	$3" ] || fail "the journal's last line after $1 is '$(last_line)'"
}
terminate() { kill -TERM "$BELVOR_PID"; }
hang_up() { kill -HUP "$BELVOR_PID"; }
lose_display() {
  kill -TERM "$xvfb"
  wait "$xvfb" 2>/dev/null || true
  session_untrack "$xvfb"
}

ended_by terminate 0 SIGTERM
ended_by hang_up 0 SIGHUP
ended_by lose_display 1 "display lost"
echo "session end journey passed"
