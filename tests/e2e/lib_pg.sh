# Sourced after lib.sh by journeys that share the timetable: a private
# PostgreSQL server in the session's folder, listening only on a socket there,
# with trust for every role on that socket. initdb refuses root, so as root
# the server runs as nobody. Stopped with the session (it is tracked by PID)
# and removed with the session's folder.
#
#   pg_start                 makes the cluster and starts it; sets PG_SERVER
#   pg_stop, pg_up           stops it (fast shutdown) and starts it again
#   pg_sql SQL [ROLE]        runs SQL through psql
#   pg_server ROLE           a libpq connection string for that role

PG_BIN=/usr/lib/postgresql/15/bin
PG_PID=""
PG_AS=()

pg_server() { echo "host=$PG_DIR user=$1 dbname=postgres"; }

pg_start() {
  PG_DIR="$SESSION_TMP/pg"
  mkdir -m 700 "$PG_DIR"
  if [ "$(id -u)" -eq 0 ]; then
    chmod o+x "$SESSION_TMP" # nobody reaches its folder, and nothing else
    chown nobody "$PG_DIR"
    PG_AS=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  fi
  "${PG_AS[@]}" "$PG_BIN/initdb" -D "$PG_DIR/data" -A trust -U postgres -E UTF8 --locale=C --no-sync \
    >"$SESSION_TMP/initdb.log" 2>&1 || { cat "$SESSION_TMP/initdb.log" >&2; return 1; }
  PG_SERVER=$(pg_server postgres)
  pg_up
}

pg_up() {
  # Straight to the server, not through pg_ctl: its PID is the one to stop.
  "${PG_AS[@]}" "$PG_BIN/postgres" -D "$PG_DIR/data" -k "$PG_DIR" -c listen_addresses='' -F \
    >>"$SESSION_TMP/postgres.log" 2>&1 &
  PG_PID=$!
  session_track "$PG_PID"
  wait_for 20 pg_isready -q -h "$PG_DIR" || { cat "$SESSION_TMP/postgres.log" >&2; return 1; }
}

pg_stop() {
  kill -INT "$PG_PID" 2>/dev/null || true # fast shutdown: clients are told at once
  wait "$PG_PID" 2>/dev/null || true
  session_untrack "$PG_PID"
  PG_PID=""
}

pg_sql() { psql -X -q -A -t -v ON_ERROR_STOP=1 -d "$(pg_server "${2:-postgres}")" -c "$1"; }
