#!/usr/bin/env bash
# The school's journal of a day of COMPUTERS computers (default 50), each
# marked alive every minute of the day and sounding both timetables' bells,
# on a private PostgreSQL server (see tests/e2e/lib_pg.sh):
#   bench/school_report/run.sh BUILD_DIR [RUNS] [COMPUTERS]
# the report as `belvor --journal --school` prints it (text and page, in the
# process and as the command), against reading the day's rows raw over one
# connection, medians of RUNS (default 15). With BENCH_OUT set, the key=value
# lines are appended to that file.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/../.." && pwd)
[ -n "${1:-}" ] || { echo "usage: bench/school_report/run.sh BUILD_DIR [RUNS] [COMPUTERS]" >&2; exit 2; }
build=$(cd "$1" && pwd)
bench="$build/bin/bench_school_report"
[ -x "$bench" ] || { echo "school_report: $bench is not built" >&2; exit 1; }
source "$root/scripts/lib/session.sh"
source "$root/tests/e2e/lib_pg.sh"
session_init
pg_start
export XDG_CONFIG_HOME="$SESSION_TMP/config"
mkdir -p "$XDG_CONFIG_HOME/belvor"
printf '[store]\nserver = %s\n' "$PG_SERVER" >"$XDG_CONFIG_HOME/belvor/belvor.conf"
out="$SESSION_TMP/school_report.out"
"$bench" "$PG_SERVER" "${2:-15}" "${3:-50}" | tee "$out"
if [ -n "${BENCH_OUT:-}" ]; then
  grep '^[a-z_]*=' "$out" >>"$BENCH_OUT"
fi
