#!/usr/bin/env bash
# Reproduces belvor's figures in one run and prints them as a table:
#   start-up   launch to main window mapped, belvor against a bare Qt tray
#              program (bench/startup, medians of 15 launches each)
#   idle       wake-ups, CPU and memory (RSS, PSS) after Run with both
#              timetables armed and a bell rung, belvor against the bare tray
#              program beside it (bench/idle, 10 min)
#   onset      the bell's onset from the tick (bench/onset)
#   about box  the about box's CPU while it scrolls (bench/about)
#   unattended wake-ups and CPU of belvor --arm left alone (bench/unattended)
#   shared     the shared timetable: a keystroke on one copy to the other's
#              field, against a bare NOTIFY round trip, and 50 listening
#              copies (bench/shared_store, a private PostgreSQL server)
#
#   bench/run-all.sh [--idle SECONDS] [--runs N] [BUILD_DIR]
# With BENCH_BEFORE=OTHER_BUILD_DIR set, start-up and idle also measure the
# belvor of that build (an earlier version) in the same run, as "before".
# Without BUILD_DIR it installs what is needed and builds into build-bench/
# (RelWithDebInfo, no tests). --idle 60 --runs 5 make a short trial run.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
idle=600 runs=15 build=""
while [ $# -gt 0 ]; do
  case $1 in
  --idle) idle=$2; shift 2 ;;
  --runs) runs=$2; shift 2 ;;
  -*) echo "usage: bench/run-all.sh [--idle SECONDS] [--runs N] [BUILD_DIR]" >&2; exit 2 ;;
  *) build=$1; shift ;;
  esac
done
if [ -z "$build" ]; then
  "$root/scripts/install-deps.sh" test
  build=$root/build-bench
  "$root/scripts/build.sh" "$build" -DBELVOR_TESTS=OFF
fi

BENCH_OUT=$(mktemp /tmp/belvor-bench.XXXXXX)
export BENCH_OUT
trap 'rm -f "$BENCH_OUT" "$BENCH_OUT.about"' EXIT
echo "== start-up"
"$root/bench/startup/run.sh" "$build" "$runs"
echo "== idle"
"$root/bench/idle/run.sh" "$build" "$idle"
echo "== unattended"
"$root/bench/unattended/run.sh" "$build" "$idle"
echo "== onset"
"$root/bench/onset/run.sh" "$build" 15 "$idle"
echo "== shared timetable"
"$root/bench/shared_store/run.sh" "$build" 50 50
echo "== about box"
if [ -x "$build/bin/bench_about" ]; then
  env -u DISPLAY QT_QPA_PLATFORM=offscreen "$build/bin/bench_about" 30 | tee "$BENCH_OUT.about"
  awk '$1 == "waiting" { print "about_cpu=" $3; print "about_frame_ms=" $13 }
       $1 == "spinning" { print "about_cpu_spinning=" $3 }' "$BENCH_OUT.about" >>"$BENCH_OUT"
else
  echo "$build/bin/bench_about is not built"
fi

# The figures, from the key=value lines the benchmarks left.
value() { sed -n "s/^$1=//p" "$BENCH_OUT" | tail -n 1; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo
echo "== summary ($(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $(date -u +%Y-%m-%dT%H:%MZ))"
echo "| figure | belvor | bare Qt tray program | ratio | target |"
echo "|---|---|---|---|---|"
echo "| start-up, launch to main window mapped (median of $(value startup_runs)) | $(value startup_belvor_ms) ms | $(value startup_bare_ms) ms | $(value startup_ratio)× | within 1.3× |"
echo "| idle wake-ups a minute, all threads (mean of minutes), $(value tray_idle_state) (median over $(value tray_idle_seconds) s) | $(value tray_idle_wakeups_belvor) | $(value tray_idle_wakeups_bare) | | at most bare's + 1 |"
echo "| idle CPU (median) | $(value tray_idle_cpu_belvor)% | $(value tray_idle_cpu_bare)% | | under 0.1% of one core |"
echo "| idle resident memory, RSS (median; before the bell: $(mib "$(value tray_idle_rss_before_bell_belvor_kb)")) | $(mib "$(value tray_idle_rss_belvor_kb)") | $(mib "$(value tray_idle_rss_bare_kb)") | $(value tray_idle_rss_ratio)× | within 1.3× |"
echo "| idle proportional memory, PSS (median; before the bell: $(mib "$(value tray_idle_pss_before_bell_belvor_kb)")) | $(mib "$(value tray_idle_pss_belvor_kb)") | $(mib "$(value tray_idle_pss_bare_kb)") | $(value tray_idle_pss_ratio)× | within 1.3× |"
echo "| unattended, both timetables armed by --arm: wake-ups a minute (median over $(value unattended_seconds) s) | $(value unattended_wake_belvor) | $(value unattended_wake_bare) | | bare + 1 |"
echo "| unattended CPU (whole run) | $(value unattended_cpu_belvor)% | $(value unattended_cpu_bare)% | | under 0.05% of one core |"
echo "| bell onset, tick to first sound at the sink (median of $(value onset_runs); baseline: paplay $(value onset_paplay_ms) ms) | $(value onset_ms) ms | | | under 100 ms |"
echo "| about box open 30 s: CPU, waiting between frames (spinning: $(value about_cpu_spinning)%) | $(value about_cpu)% | | | under 5% of one core |"
echo "| about box: median frame interval | $(value about_frame_ms) ms | | | 41 to 45 ms |"
echo "| shared timetable: keystroke on one copy to the other's field, median / slowest of 50 (baseline: a bare NOTIFY round trip, $(value bare_notify_median_ms) / $(value bare_notify_slowest_ms) ms) | $(value keystroke_median_ms) / $(value keystroke_slowest_ms) ms | | $(value keystroke_vs_bare)× the bare round trip | within 2 s |"
echo "| shared timetable: an edit read by all of $(value clients) listening copies, median / slowest | $(value clients_all_read_median_ms) / $(value clients_all_read_slowest_ms) ms | | | |"
if [ -n "$(value startup_before_ms)" ]; then
  echo
  echo "before ($BENCH_BEFORE), in the same run:"
  echo "| figure | before | bare Qt tray program | ratio |"
  echo "|---|---|---|---|"
  echo "| start-up | $(value startup_before_ms) ms | $(value startup_bare_ms) ms | $(value startup_before_ratio)× |"
  echo "| idle wake-ups a minute | $(value tray_idle_wakeups_before) | $(value tray_idle_wakeups_bare) | |"
  echo "| idle CPU | $(value tray_idle_cpu_before)% | $(value tray_idle_cpu_bare)% | |"
  echo "| idle RSS | $(mib "$(value tray_idle_rss_before_kb)") | $(mib "$(value tray_idle_rss_bare_kb)") | $(ratio "$(value tray_idle_rss_before_kb)" "$(value tray_idle_rss_bare_kb)")× |"
  echo "| idle PSS | $(mib "$(value tray_idle_pss_before_kb)") | $(mib "$(value tray_idle_pss_bare_kb)") | $(ratio "$(value tray_idle_pss_before_kb)" "$(value tray_idle_pss_bare_kb)")× |"
fi
