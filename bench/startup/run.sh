#!/usr/bin/env bash
# Start-up: from launch to the main window mapped, belvor against the bare Qt
# tray program (bench_bare --window) launched and timed the same way, both in
# one run on one virtual display with a tray host. The map is taken from the
# X server's MapNotify event, stamped as it arrives; launches alternate
# between the two programs, after one untimed warm-up launch of each.
#   bench/startup/run.sh BUILD_DIR [RUNS]      (RUNS: timed launches of each, default 15)
# Prints the medians; with BENCH_OUT set, appends key=value lines to that file.
# With BENCH_BEFORE=OTHER_BUILD_DIR the belvor of that build (an earlier
# version) is launched and timed the same way in the same rounds, as "before".
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_init startup "$@"
runs=${2:-15}

# Every top-level window mapped on the display: "<seconds> <window id>".
maps="$SESSION_TMP/maps"
: >"$maps"
stdbuf -oL xev -root -event substructure 2>/dev/null | while IFS= read -r line; do
  if [[ $line == MapNotify* ]]; then
    stamp=$EPOCHREALTIME
    IFS= read -r line
    [[ $line =~ window\ (0x[0-9a-f]+) ]] && echo "$stamp ${BASH_REMATCH[1]}" >>"$maps"
  fi
done &
session_track $!
# The watcher is listening once it reports the map of a window made for that.
probe_title="startup-probe-$$"
xmessage -name "$probe_title" -title "$probe_title" probe >/dev/null 2>&1 &
probe=$!
session_track "$probe"
wait_for 20 xdotool search --onlyvisible --name "^$probe_title\$" || { echo "startup: probe window did not map" >&2; exit 1; }
probe_wid=$(xdotool search --onlyvisible --name "^$probe_title\$" | head -n 1)
wait_for 10 grep -q " $(printf '0x%x' "$probe_wid")\$" "$maps" || { echo "startup: xev saw no map" >&2; exit 1; }
kill "$probe"; wait "$probe" 2>/dev/null || true; session_untrack "$probe"

# launch_ms TITLE PROGRAM [ARGS...]: milliseconds from launch to TITLE mapped.
launch_ms() {
  local title=$1 t0 pid wid hex t1 seen
  shift
  # Window ids come back once their client has gone: only maps after this launch count.
  seen=$(wc -l <"$maps")
  t0=$EPOCHREALTIME
  (cd "$work" && exec "$@") >/dev/null 2>&1 &
  pid=$!
  session_track "$pid"
  wid=$(wait_window "$pid" "$title" 60) || { echo "startup: $title did not appear" >&2; return 1; }
  hex=$(printf '0x%x' "$wid")
  wait_for 10 bash -c "tail -n +$((seen + 1)) '$maps' | grep -q ' $hex\$'"
  t1=$(tail -n +$((seen + 1)) "$maps" | awk -v w="$hex" '$2 == w { print $1; exit }')
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
  session_untrack "$pid"
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }'
}

belvor_launch() { launch_ms "$MAIN_TITLE" "$build/bin/belvor"; }
bare_launch() { launch_ms bench_bare "$build/bin/bench_bare" --window; }
programs=(belvor bare)
if [ -n "${BENCH_BEFORE:-}" ]; then
  before_build=$(cd "$BENCH_BEFORE" && pwd)
  # Its own Wickle, in a registry of its own, and a working folder of its own.
  before_registry="$SESSION_TMP/components-before.ini"
  BELVOR_COMPONENT_REGISTRY=$before_registry "$root/scripts/prepare-workdir.sh" "$before_build" "$work-before" >/dev/null
  before_launch() {
    BELVOR_COMPONENT_REGISTRY=$before_registry work="$work-before" launch_ms "$MAIN_TITLE" "$before_build/bin/belvor"
  }
  programs+=(before)
fi

for who in "${programs[@]}"; do
  "${who}_launch" >/dev/null
  : >"$SESSION_TMP/$who"
done
# Each round launches every program once, starting with a different one.
for ((i = 0; i < runs; i++)); do
  for ((k = 0; k < ${#programs[@]}; k++)); do
    who=${programs[(i + k) % ${#programs[@]}]}
    "${who}_launch" >>"$SESSION_TMP/$who"
  done
done

belvor_ms=$(median <"$SESSION_TMP/belvor")
bare_ms=$(median <"$SESSION_TMP/bare")
ratio=$(ratio "$belvor_ms" "$bare_ms")
echo "start-up, launch to window mapped, median of $runs launches each:"
echo "  belvor      $belvor_ms ms   (all: $(sort -n "$SESSION_TMP/belvor" | tr '\n' ' '))"
echo "  bare        $bare_ms ms   (all: $(sort -n "$SESSION_TMP/bare" | tr '\n' ' '))"
echo "  belvor/bare ${ratio}x (target: within 1.3x)"
if [ -n "${BENCH_BEFORE:-}" ]; then
  before_ms=$(median <"$SESSION_TMP/before")
  echo "  before      $before_ms ms   (all: $(sort -n "$SESSION_TMP/before" | tr '\n' ' ')), before/bare $(ratio "$before_ms" "$bare_ms")x"
  [ -z "${BENCH_OUT:-}" ] || printf 'startup_before_ms=%s\nstartup_before_ratio=%s\n' "$before_ms" "$(ratio "$before_ms" "$bare_ms")" >>"$BENCH_OUT"
fi
if [ -n "${BENCH_OUT:-}" ]; then
  printf 'startup_runs=%s\nstartup_belvor_ms=%s\nstartup_bare_ms=%s\nstartup_ratio=%s\n' \
    "$runs" "$belvor_ms" "$bare_ms" "$ratio" >>"$BENCH_OUT"
fi
