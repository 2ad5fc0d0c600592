# Sourced after lib.sh and lib_audio.sh: journeys of a school day under a
# faked wall clock (libfaketime; the monotonic clock the timers count by stays
# real), with the journal shown when they fail.

# A failure shows the journal too, and continues a program a journey stopped.
eval "$(declare -f fail | sed '1s/^fail/lib_fail/')"
fail() {
  [ -n "${BELVOR_PID:-}" ] && kill -CONT "$BELVOR_PID" 2>/dev/null
  [ -f "${JOURNAL_FILE:-}" ] && sed 's/^/journal: /' "$JOURNAL_FILE" >&2
  lib_fail "$@"
}
FAKETIME_LIB=$(find /usr/lib -name libfaketime.so.1 2>/dev/null | head -n1)
[ -n "$FAKETIME_LIB" ] || fail "libfaketime is missing (scripts/install-deps.sh test)"
command -v sqlite3 >/dev/null || fail "sqlite3 is missing (scripts/install-deps.sh test)"

# faked_day_session: in UTC, a display with a tray, a private sound server, a
# fresh working folder, and where the journal will be.
faked_day_session() {
  export TZ=UTC
  session_init
  start_display
  start_tray_host
  audio_start
  fresh_workdir
  JOURNAL_FILE="$XDG_STATE_HOME/belvor/journal.log"
}

# only_bells TIME...: the timetable without five minutes holds the TIMEs from
# its first field on (bell 17, 18, ...); every other field of both is empty.
only_bells() {
  local without=() with=() i
  for i in $(seq 1 10); do without+=("\"$i\" = '${!i:-}'"); done
  for i in $(seq 1 16); do with+=("\"$i\" = ''"); done
  local IFS=,
  sqlite3 "$WORK/db_taim.mdb" "UPDATE db_no_5 SET ${without[*]}; UPDATE db_5_minot SET ${with[*]};"
}
