#!/usr/bin/env bash
# The bells' figures, against a private PulseAudio with a null sink:
#   bench/onset/run.sh BUILD_DIR [SOUNDINGS] [IDLE_SECONDS]
# onset: tick to the first non-silent sample at the sink (median of SOUNDINGS,
#   default 15), against paplay from its start to the same;
# typing: one keystroke in a bound time field, its write included, against
#   the same key in an unbound field;
# idle: CPU of the schedule window with both timetables armed over
#   IDLE_SECONDS (default 600), against none armed, side by side.
# With BENCH_OUT set, the key=value lines are appended to that file.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/../.." && pwd)
[ -n "${1:-}" ] || { echo "usage: bench/onset/run.sh BUILD_DIR [SOUNDINGS] [IDLE_SECONDS]" >&2; exit 2; }
build=$(cd "$1" && pwd)
soundings=${2:-15}
idle=${3:-600}
bench="$build/bin/bench_onset"
[ -x "$bench" ] || { echo "onset: $bench is not built" >&2; exit 1; }
source "$root/scripts/lib/session.sh"
session_init
BELVOR_BIN_DIR="$build/bin"
# The schedule window's tray control: Wickle registered for this run only, not
# in the user's own registry.
use_session_registry
"$build/bin/belvor-regsvr" "$build/bin/libwickle.so" >/dev/null
source "$root/tests/e2e/lib_audio.sh"
audio_start
export QT_QPA_PLATFORM=offscreen

out="$SESSION_TMP/onset.out"
"$bench" onset "$soundings" | tee "$out"
"$bench" typing 200 | tee -a "$out"
"$bench" idle "$idle" | tee -a "$out"
if [ -n "${BENCH_OUT:-}" ]; then
  grep '^[a-z_]*=' "$out" >>"$BENCH_OUT"
fi
