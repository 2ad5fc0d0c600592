#!/usr/bin/env bash
# Idle: the wake-ups, CPU time and memory of belvor waiting in the notification
# area with both timetables armed, against the bare Qt tray program
# (bench_bare) running beside it on the same display over the same minutes.
# belvor is driven as a user would: the schedule window's Run, once for each
# timetable, the main window brought back in between by a double click on
# the icon.
# Two bells of the second timetable are due in the first two minutes, so the
# waiting that is measured comes after a bell has rung (what the player leaves
# behind counts); every other time is 12 hours ahead. A private PulseAudio
# with a null sink stands in for the desktop's sound server.
#   bench/idle/run.sh BUILD_DIR [SECONDS]     (default 600; shorter for a trial)
# Over windows of a tenth of the run (at least 10 s): wake-ups, the voluntary
# and involuntary context switches of every thread (/proc/PID/task/*/status),
# and CPU in nanoseconds from every thread's schedstat; CPU is also summed over
# the whole run from /proc/PID/stat. RSS and PSS (smaps_rollup) are sampled
# every 5 s, and once before the bell. Prints medians; with BENCH_OUT set,
# appends key=value lines to that file.
# With BENCH_BEFORE=OTHER_BUILD_DIR the belvor of that build (an earlier
# version) is driven and measured the same way beside them, as "before".
set -euo pipefail
source "$(dirname "$0")/../startup/common.sh"
source "$(dirname "$0")/../../scripts/lib/drive.sh"
bench_init idle "$@"
seconds=${2:-600}
command -v sqlite3 >/dev/null || { echo "idle: sqlite3 is missing (scripts/install-deps.sh test)" >&2; exit 1; }
# A sound server as on any desktop, private to this run, so that whatever the
# player keeps open to it is counted.
source "$root/tests/e2e/lib_audio.sh"
audio_start

far=$(date -d '+12 hours' +%H:%M)
sets() { local n=$1 i out=""; for ((i = 1; i <= n; i++)); do out+="${out:+, }\"$i\" = '$far'"; done; echo "$out"; }
# Bells 25 and 26 (fields 9 and 10 of the second timetable) in the next two
# minutes: the first tick after Run, a minute later, matches one of them.
soon1=$(date -d '+1 minute' +%H:%M) soon2=$(date -d '+2 minutes' +%H:%M)
store_times() {
  sqlite3 "$1/db_taim.mdb" "UPDATE db_5_minot SET $(sets 16); UPDATE db_no_5 SET $(sets 10);
    UPDATE db_no_5 SET \"9\" = '$soon1', \"10\" = '$soon2';"
}

# start_belvor NAME BUILD WORK: launches, and arms both timetables; sets the
# variable NAME to its pid.
start_belvor() {
  local pid main
  (cd "$3" && exec "$2/bin/belvor") >"$SESSION_TMP/$1.log" 2>&1 &
  pid=$!
  session_track "$pid"
  printf -v "$1" %s "$pid"
  main=$(wait_window "$pid" "$MAIN_TITLE" 60) || { echo "idle: the main window of $1 did not appear" >&2; exit 1; }
  arm_both_timetables "$pid" "$main" || { echo "idle: arming both timetables of $1 failed" >&2; exit 1; }
}

programs=(belvor bare)
store_times "$work"
armed=$SECONDS
start_belvor belvor "$build" "$work"
if [ -n "${BENCH_BEFORE:-}" ]; then
  before_build=$(cd "$BENCH_BEFORE" && pwd)
  # Its own Wickle, in a registry of its own.
  before_registry="$SESSION_TMP/components-before.ini"
  BELVOR_COMPONENT_REGISTRY=$before_registry "$root/scripts/prepare-workdir.sh" "$before_build" "$work-before" >/dev/null
  store_times "$work-before"
  # A runtime folder of its own too: in belvor's, it would find the copy
  # already running there and hand over to it.
  mkdir -m 700 "$SESSION_TMP/runtime-before"
  BELVOR_COMPONENT_REGISTRY=$before_registry XDG_RUNTIME_DIR="$SESSION_TMP/runtime-before" \
    start_belvor before "$before_build" "$work-before"
  programs+=(before)
fi
state="after Run, both timetables armed, a bell rung, in the notification area"
"$build/bin/bench_bare" >"$SESSION_TMP/bare.log" 2>&1 &
bare=$!
session_track "$bare"
wait_for 30 tray_icon "$bare" || { echo "idle: bench_bare has no icon in the tray" >&2; exit 1; }

# cpu_ns PID: CPU time of every live thread, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
# cpu_ticks PID: user + system time of the process, in clock ticks.
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' /proc/"$1"/stat; }
# rollup_kb PID FIELD: Rss or Pss of the whole process, in KiB.
rollup_kb() { awk -v f="$2:" '$1 == f { print $2 }' /proc/"$1"/smaps_rollup; }
# switches PID: "TID COUNT" for every live thread, voluntary + involuntary.
switches() {
  local status
  for status in /proc/"$1"/task/*/status; do
    awk -v t="${status%/status}" '/^(voluntary|nonvoluntary)_ctxt_switches:/ { n += $2 }
      END { sub(/.*\//, "", t); print t, n }' "$status" 2>/dev/null || true
  done
}
# wakeups_per_minute BEFORE NOW SECONDS: switches of the threads in NOW since
# BEFORE (all of them for a thread new since), per minute.
wakeups_per_minute() {
  awk -v w="$3" 'FNR == NR { before[$1] = $2; next } { n += $2 - before[$1] }
    END { printf "%.1f\n", n / w * 60 }' "$1" "$2"
}
alive() {
  local who
  for who in "${programs[@]}"; do kill -0 "${!who}" 2>/dev/null || return 1; done
}

sleep 10 # start-up's last allocations and timers settle
for who in "${programs[@]}"; do
  printf -v "rss_before_$who" %s "$(rollup_kb "${!who}" Rss)"
  printf -v "pss_before_$who" %s "$(rollup_kb "${!who}" Pss)"
done
# A sounding shows at the sink as a stream; the second bell, if its minute
# comes, rings at the second tick after Run.
sink_inputs() { pactl list short sink-inputs 2>/dev/null | grep -c . || true; }
sounding() { (($(sink_inputs) > 0)); }
wait_for 150 sounding || { echo "idle: no bell rang after Run" >&2; exit 1; }
last_arm=$((${#programs[@]} > 2 ? 40 : 0)) # the second belvor was armed later
while ((SECONDS - armed < 135 + last_arm)) || sounding; do sleep 1; done
sleep 10 # the sounding's last threads end
window=$((seconds / 10 < 10 ? 10 : seconds / 10))
step=5
for who in "${programs[@]}"; do
  printf -v "ticks0_$who" %s "$(cpu_ticks "${!who}")"
  printf -v "ns_$who" %s "$(cpu_ns "${!who}")"
  switches "${!who}" >"$SESSION_TMP/sw-$who"
  for f in cpu wake rss pss; do : >"$SESSION_TMP/$f-$who"; done
done
start=$SECONDS
next_window=$((start + window))
while ((SECONDS - start < seconds)); do
  sleep "$step"
  alive || { echo "idle: a measured program ended" >&2; exit 1; }
  for who in "${programs[@]}"; do
    rollup_kb "${!who}" Rss >>"$SESSION_TMP/rss-$who"
    rollup_kb "${!who}" Pss >>"$SESSION_TMP/pss-$who"
  done
  if ((SECONDS >= next_window)); then
    for who in "${programs[@]}"; do
      ns_var="ns_$who"
      now=$(cpu_ns "${!who}")
      awk -v a="${!ns_var}" -v b="$now" -v w="$window" 'BEGIN { printf "%.4f\n", (b - a) / 1e9 / w * 100 }' \
        >>"$SESSION_TMP/cpu-$who"
      printf -v "$ns_var" %s "$now"
      switches "${!who}" >"$SESSION_TMP/sw-$who.now"
      wakeups_per_minute "$SESSION_TMP/sw-$who" "$SESSION_TMP/sw-$who.now" "$window" >>"$SESSION_TMP/wake-$who"
      mv "$SESSION_TMP/sw-$who.now" "$SESSION_TMP/sw-$who"
    done
    next_window=$((next_window + window))
  fi
done
elapsed=$((SECONDS - start))
tck=$(getconf CLK_TCK)
mib_of() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
echo "idle over $elapsed s, belvor $state; windows of $window s, memory every $step s:"
for who in "${programs[@]}"; do
  ticks_var="ticks0_$who"
  cpu_s=$(awk -v a="${!ticks_var}" -v b="$(cpu_ticks "${!who}")" -v t="$tck" 'BEGIN { printf "%.2f", (b - a) / t }')
  total=$(awk -v c="$cpu_s" -v s="$elapsed" 'BEGIN { printf "%.4f", c / s * 100 }')
  wake=$(median <"$SESSION_TMP/wake-$who") cpu=$(median <"$SESSION_TMP/cpu-$who")
  # A handful a minute: the mean over the windows says it better than their median.
  wake_mean=$(awk '{ s += $1 } END { printf "%.1f\n", NR ? s / NR : 0 }' "$SESSION_TMP/wake-$who")
  rss=$(median <"$SESSION_TMP/rss-$who") pss=$(median <"$SESSION_TMP/pss-$who")
  rss_then="rss_before_$who" pss_then="pss_before_$who"
  printf '  %-7s wake-ups a minute, all threads: mean %s, median %s; CPU median %s%% of one core (whole run: %s s, %s%%),\n' \
    "$who" "$wake_mean" "$wake" "$cpu" "$cpu_s" "$total"
  printf '          RSS %s MiB, PSS %s MiB (before the bell: RSS %s MiB, PSS %s MiB)\n' \
    "$(mib_of "$rss")" "$(mib_of "$pss")" "$(mib_of "${!rss_then}")" "$(mib_of "${!pss_then}")"
  echo "          wake-ups by window: $(tr '\n' ' ' <"$SESSION_TMP/wake-$who")"
  printf -v "rss_of_$who" %s "$rss"
  printf -v "pss_of_$who" %s "$pss"
  [ -z "${BENCH_OUT:-}" ] || printf '%s\n' "tray_idle_wakeups_$who=$wake_mean" "tray_idle_wakeups_median_$who=$wake" "tray_idle_cpu_$who=$cpu" \
    "tray_idle_cpu_total_$who=$total" "tray_idle_cpu_s_$who=$cpu_s" \
    "tray_idle_rss_${who}_kb=$rss" "tray_idle_pss_${who}_kb=$pss" \
    "tray_idle_rss_before_bell_${who}_kb=${!rss_then}" "tray_idle_pss_before_bell_${who}_kb=${!pss_then}" >>"$BENCH_OUT"
done
# shellcheck disable=SC2154 # set through printf -v in the loop above
rss_ratio=$(ratio "$rss_of_belvor" "$rss_of_bare") pss_ratio=$(ratio "$pss_of_belvor" "$pss_of_bare")
echo "  belvor/bare: RSS ${rss_ratio}x, PSS ${pss_ratio}x (targets: wake-ups at most bare's + 1 a minute, RSS and PSS within 1.3x)"
[ -z "${BENCH_OUT:-}" ] || printf '%s\n' "tray_idle_seconds=$elapsed" "tray_idle_state=$state" \
  "tray_idle_rss_ratio=$rss_ratio" "tray_idle_pss_ratio=$pss_ratio" >>"$BENCH_OUT"
