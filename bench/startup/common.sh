# Sourced by the start-up and idle benchmarks after `set -euo pipefail`:
#   source "$(dirname "$0")/../startup/common.sh"; bench_init NAME "$@"
# sets root and build (from the first argument), starts a session (virtual
# display with a tray host, a working folder filled as the run command fills
# it, in $work, and Wickle registered in a registry of the session's own) and
# checks that belvor and bench_bare are built.
export LC_ALL=C
MAIN_TITLE="برنامج بيلفور"

bench_init() {
  local name=$1 program
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  [ -n "${2:-}" ] || { echo "usage: bench/$name/run.sh BUILD_DIR [...]" >&2; exit 2; }
  build=$(cd "$2" && pwd)
  for program in "$build/bin/belvor" "$build/bin/bench_bare"; do
    [ -x "$program" ] || { echo "$name: $program is not built" >&2; exit 1; }
  done
  source "$root/scripts/lib/session.sh"
  session_init
  start_display
  start_tray_host
  work="$SESSION_TMP/work"
  # Wickle registered for this run only, not in the user's own registry.
  use_session_registry
  "$root/scripts/prepare-workdir.sh" "$build" "$work" >/dev/null
}

# median: the median of the numbers on standard input, one a line.
median() {
  sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "nan"; exit }
    if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# ratio A B: A / B to two places.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
