#!/usr/bin/env bash
# The start-up and waiting benchmarks, run short: each drives the real program
# and the bare tray program to the end and reports its figures. The figures
# that count come from bench/run-all.sh on a quiet machine; this keeps the
# benchmarks themselves working.
source "$(dirname "$0")/lib.sh"
root=${BELVOR_SOURCE_DIR:?} build=${BELVOR_BUILD_DIR:?}
figures=$(mktemp /tmp/belvor-bench-smoke.XXXXXX)
trap 'rm -f "$figures"' EXIT

BENCH_OUT=$figures "$root/bench/startup/run.sh" "$build" 3 || fail "the start-up benchmark failed"
grep -q '^startup_ratio=[0-9]' "$figures" || fail "the start-up benchmark gave no ratio"

# A bell rings in the first two minutes after Run; twenty seconds of waiting follow.
BENCH_OUT=$figures "$root/bench/idle/run.sh" "$build" 20 || fail "the waiting benchmark failed"
for key in tray_idle_rss_ratio tray_idle_pss_ratio tray_idle_wakeups_belvor; do
  grep -q "^$key=[0-9]" "$figures" || fail "the waiting benchmark gave no $key"
done
echo "PASS: benchmarks ran: $(grep -E '^(startup_ratio|tray_idle_rss_ratio|tray_idle_pss_ratio)=' "$figures" | tr '\n' ' ')"
