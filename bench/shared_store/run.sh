#!/usr/bin/env bash
# The shared timetable's figures against a private PostgreSQL server (see
# tests/e2e/lib_pg.sh):
#   bench/shared_store/run.sh BUILD_DIR [ROUNDS] [CLIENTS]
# keystroke on one copy to the new text in the other's field, against a bare
# NOTIFY round trip in the same run (median and slowest of ROUNDS, default
# 50); one edit to CLIENTS (default 50) listening copies having read it.
# With BENCH_OUT set, the key=value lines are appended to that file.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/../.." && pwd)
[ -n "${1:-}" ] || { echo "usage: bench/shared_store/run.sh BUILD_DIR [ROUNDS] [CLIENTS]" >&2; exit 2; }
build=$(cd "$1" && pwd)
bench="$build/bin/bench_shared_store"
[ -x "$bench" ] || { echo "shared_store: $bench is not built" >&2; exit 1; }
source "$root/scripts/lib/session.sh"
source "$root/tests/e2e/lib_pg.sh"
session_init
use_session_registry
"$build/bin/belvor-regsvr" "$build/bin/libwickle.so" >/dev/null
pg_start
export QT_QPA_PLATFORM=offscreen
out="$SESSION_TMP/shared_store.out"
"$bench" "$PG_SERVER" "${2:-50}" "${3:-50}" | tee "$out"
if [ -n "${BENCH_OUT:-}" ]; then
  grep '^[a-z_]*=' "$out" >>"$BENCH_OUT"
fi
