#!/usr/bin/env bash
# Unattended: what belvor costs left alone for days, started with
#   belvor --arm with-five-minutes --arm without-five-minutes
# against the bare Qt tray program (bench_bare) beside it on the same display
# over the same minutes: wake-ups a minute (voluntary and involuntary context
# switches of every thread, from /proc) and CPU (every thread's schedstat).
# Every day is a school day in this run's settings and the store's times are
# set 12 hours ahead, so every check stays armed and no bell sounds; a private
# PulseAudio with a null sink stands in for the desktop's sound server.
#   bench/unattended/run.sh BUILD_DIR [SECONDS]     (default 600)
# With BENCH_OUT set, appends key=value lines to that file.
set -euo pipefail
source "$(dirname "$0")/../startup/common.sh"
bench_init unattended "$@"
seconds=${2:-600}
command -v sqlite3 >/dev/null || { echo "unattended: sqlite3 is missing (scripts/install-deps.sh test)" >&2; exit 1; }
source "$root/tests/e2e/lib_audio.sh"
audio_start

far=$(date -d '+12 hours' +%H:%M)
sets() { local n=$1 i out=""; for ((i = 1; i <= n; i++)); do out+="${out:+, }\"$i\" = '$far'"; done; echo "$out"; }
sqlite3 "$work/db_taim.mdb" "UPDATE db_5_minot SET $(sets 16); UPDATE db_no_5 SET $(sets 10);"
export XDG_CONFIG_HOME="$SESSION_TMP/config" XDG_STATE_HOME="$SESSION_TMP/state"
mkdir -p "$XDG_CONFIG_HOME/belvor"
printf '[school]\nweekend =\n' >"$XDG_CONFIG_HOME/belvor/belvor.conf"

(cd "$work" && exec "$build/bin/belvor" --arm with-five-minutes --arm without-five-minutes) \
  >"$SESSION_TMP/belvor.log" 2>&1 &
belvor=$!
session_track "$belvor"
wait_for 60 grep -q "armed	without-five-minutes" "$XDG_STATE_HOME/belvor/journal.log" ||
  { echo "unattended: belvor did not arm" >&2; cat "$SESSION_TMP/belvor.log" >&2; exit 1; }
"$build/bin/bench_bare" >"$SESSION_TMP/bare.log" 2>&1 &
bare=$!
session_track "$bare"

# switches PID: context switches of every live thread.
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(voluntary|nonvoluntary)_ctxt_switches:/ { s += $2 } END { print s + 0 }'
}
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
alive() { kill -0 "$belvor" 2>/dev/null && kill -0 "$bare" 2>/dev/null; }

sleep 10 # start-up's last timers settle
sw0_belvor=$(switches "$belvor") sw0_bare=$(switches "$bare")
ns0_belvor=$(cpu_ns "$belvor") ns0_bare=$(cpu_ns "$bare")
: >"$SESSION_TMP/wake-belvor"
: >"$SESSION_TMP/wake-bare"
start=$SECONDS
last_belvor=$sw0_belvor last_bare=$sw0_bare
while ((SECONDS - start < seconds)); do
  sleep 60
  alive || { echo "unattended: a measured program ended" >&2; exit 1; }
  now_belvor=$(switches "$belvor") now_bare=$(switches "$bare")
  echo $((now_belvor - last_belvor)) >>"$SESSION_TMP/wake-belvor"
  echo $((now_bare - last_bare)) >>"$SESSION_TMP/wake-bare"
  last_belvor=$now_belvor last_bare=$now_bare
done
elapsed=$((SECONDS - start))
percent() { awk -v a="$1" -v b="$2" -v s="$elapsed" 'BEGIN { printf "%.4f", (b - a) / 1e9 / s * 100 }'; }
cpu_belvor=$(percent "$ns0_belvor" "$(cpu_ns "$belvor")")
cpu_bare=$(percent "$ns0_bare" "$(cpu_ns "$bare")")
wake_belvor=$(median <"$SESSION_TMP/wake-belvor") wake_bare=$(median <"$SESSION_TMP/wake-bare")
armed=$(grep -c "	armed	" "$XDG_STATE_HOME/belvor/journal.log")

echo "unattended over $elapsed s, belvor started with --arm for both timetables ($armed armings journalled):"
printf '  %-7s wake-ups a minute (median) %s, CPU %s%% of one core\n' belvor "$wake_belvor" "$cpu_belvor" \
  bare "$wake_bare" "$cpu_bare"
echo "  (targets: CPU under 0.05%, wake-ups at most bare + 1 a minute)"
if [ -n "${BENCH_OUT:-}" ]; then
  printf '%s\n' "unattended_seconds=$elapsed" "unattended_wake_belvor=$wake_belvor" "unattended_wake_bare=$wake_bare" \
    "unattended_cpu_belvor=$cpu_belvor" "unattended_cpu_bare=$cpu_bare" >>"$BENCH_OUT"
fi
