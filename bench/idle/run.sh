#!/usr/bin/env bash
# Idle: the CPU time and resident memory of belvor waiting in the notification
# area with both timetables armed, against the bare Qt tray program
# (bench_bare) running beside it on the same display over the same minutes.
# belvor is driven as a user would: the schedule window's Run, once for each
# timetable, the main window brought back in between by a double click on
# the icon.
# The store's times are set 12 hours ahead, so no bell sounds while measuring;
# a private PulseAudio with a null sink stands in for the desktop's sound server.
#   bench/idle/run.sh BUILD_DIR [SECONDS]     (default 600; shorter for a trial)
# CPU is read in nanoseconds from every thread's schedstat over windows of a
# tenth of the run (at least 10 s) and summed over the whole run from
# /proc/PID/stat; RSS (VmRSS) is sampled every 5 s. Prints medians; with
# BENCH_OUT set, appends key=value lines to that file.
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
sqlite3 "$work/db_taim.mdb" "UPDATE db_5_minot SET $(sets 16); UPDATE db_no_5 SET $(sets 10);"

(cd "$work" && exec "$build/bin/belvor") >"$SESSION_TMP/belvor.log" 2>&1 &
belvor=$!
session_track "$belvor"
main=$(wait_window "$belvor" "$MAIN_TITLE" 60) || { echo "idle: the main window did not appear" >&2; exit 1; }
arm_both_timetables "$belvor" "$main" || { echo "idle: arming both timetables failed" >&2; exit 1; }
state="after Run, both timetables armed, in the notification area"
"$build/bin/bench_bare" >"$SESSION_TMP/bare.log" 2>&1 &
bare=$!
session_track "$bare"
wait_for 30 tray_icon "$bare" || { echo "idle: bench_bare has no icon in the tray" >&2; exit 1; }

# cpu_ns PID: CPU time of every live thread, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
# cpu_ticks PID: user + system time of the process, in clock ticks.
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' /proc/"$1"/stat; }
rss_kb() { awk '/^VmRSS:/ { print $2 }' /proc/"$1"/status; }
alive() { kill -0 "$belvor" 2>/dev/null && kill -0 "$bare" 2>/dev/null; }

sleep 10 # start-up's last allocations and timers settle
window=$((seconds / 10 < 10 ? 10 : seconds / 10))
step=5
ticks0_belvor=$(cpu_ticks "$belvor") ticks0_bare=$(cpu_ticks "$bare")
ns_belvor=$(cpu_ns "$belvor") ns_bare=$(cpu_ns "$bare")
for f in cpu-belvor cpu-bare rss-belvor rss-bare; do : >"$SESSION_TMP/$f"; done
start=$SECONDS
next_window=$((start + window))
while ((SECONDS - start < seconds)); do
  sleep "$step"
  alive || { echo "idle: a measured program ended" >&2; exit 1; }
  rss_kb "$belvor" >>"$SESSION_TMP/rss-belvor"
  rss_kb "$bare" >>"$SESSION_TMP/rss-bare"
  if ((SECONDS >= next_window)); then
    now_belvor=$(cpu_ns "$belvor") now_bare=$(cpu_ns "$bare")
    awk -v a="$ns_belvor" -v b="$now_belvor" -v w="$window" 'BEGIN { printf "%.4f\n", (b - a) / 1e9 / w * 100 }' \
      >>"$SESSION_TMP/cpu-belvor"
    awk -v a="$ns_bare" -v b="$now_bare" -v w="$window" 'BEGIN { printf "%.4f\n", (b - a) / 1e9 / w * 100 }' \
      >>"$SESSION_TMP/cpu-bare"
    ns_belvor=$now_belvor ns_bare=$now_bare
    next_window=$((next_window + window))
  fi
done
elapsed=$((SECONDS - start))
tck=$(getconf CLK_TCK)
seconds_of() { awk -v a="$1" -v b="$2" -v t="$tck" 'BEGIN { printf "%.2f", (b - a) / t }'; }
percent_of() { awk -v c="$1" -v s="$elapsed" 'BEGIN { printf "%.4f", c / s * 100 }'; }
cpu_s_belvor=$(seconds_of "$ticks0_belvor" "$(cpu_ticks "$belvor")")
cpu_s_bare=$(seconds_of "$ticks0_bare" "$(cpu_ticks "$bare")")
total_belvor=$(percent_of "$cpu_s_belvor") total_bare=$(percent_of "$cpu_s_bare")
cpu_belvor=$(median <"$SESSION_TMP/cpu-belvor") cpu_bare=$(median <"$SESSION_TMP/cpu-bare")
rss_belvor=$(median <"$SESSION_TMP/rss-belvor") rss_bare=$(median <"$SESSION_TMP/rss-bare")
rss_ratio=$(ratio "$rss_belvor" "$rss_bare")

echo "idle over $elapsed s, belvor $state; windows of $window s, RSS every $step s:"
line() {
  printf '  %-7s CPU median %s%% of one core (whole run: %s s, %s%%), RSS median %s MiB\n' \
    "$1" "$2" "$3" "$4" "$(awk -v k="$5" 'BEGIN { printf "%.1f", k / 1024 }')"
}
line belvor "$cpu_belvor" "$cpu_s_belvor" "$total_belvor" "$rss_belvor"
line bare "$cpu_bare" "$cpu_s_bare" "$total_bare" "$rss_bare"
echo "  RSS belvor/bare ${rss_ratio}x (targets: CPU under 0.1%, RSS within 1.5x)"
if [ -n "${BENCH_OUT:-}" ]; then
  printf '%s\n' "tray_idle_seconds=$elapsed" "tray_idle_state=$state" \
    "tray_idle_cpu_belvor=$cpu_belvor" "tray_idle_cpu_bare=$cpu_bare" \
    "tray_idle_cpu_total_belvor=$total_belvor" "tray_idle_cpu_total_bare=$total_bare" \
    "tray_idle_cpu_s_belvor=$cpu_s_belvor" "tray_idle_cpu_s_bare=$cpu_s_bare" \
    "tray_idle_rss_belvor_kb=$rss_belvor" "tray_idle_rss_bare_kb=$rss_bare" "tray_idle_rss_ratio=$rss_ratio" >>"$BENCH_OUT"
fi
