#!/usr/bin/env bash
# Typing into the schedule window while a second process holds the store:
#   bench/store_locked/run.sh BUILD_DIR [ROUNDS] [KEYS]
# the interface thread's longest stall over the typing (median of ROUNDS,
# default 15, of KEYS keys, default 20), against the same typing into the free
# store in the same run; a keystroke's own time; and how soon after the other
# process lets go the typed text is stored.
# With BENCH_OUT set, the key=value lines are appended to that file.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/../.." && pwd)
[ -n "${1:-}" ] || { echo "usage: bench/store_locked/run.sh BUILD_DIR [ROUNDS] [KEYS]" >&2; exit 2; }
build=$(cd "$1" && pwd)
bench="$build/bin/bench_store_locked"
[ -x "$bench" ] || { echo "store_locked: $bench is not built" >&2; exit 1; }
source "$root/scripts/lib/session.sh"
session_init
# The schedule window's tray control: Wickle registered for this run only.
use_session_registry
"$build/bin/belvor-regsvr" "$build/bin/libwickle.so" >/dev/null
export QT_QPA_PLATFORM=offscreen

out="$SESSION_TMP/store_locked.out"
"$bench" "${2:-15}" "${3:-20}" | tee "$out"
if [ -n "${BENCH_OUT:-}" ]; then
  grep '^[a-z_]*=' "$out" >>"$BENCH_OUT"
fi
