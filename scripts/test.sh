#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test: the checks of the
# tree's rules (scripts/check.sh), the Debian package and its checks, the unit
# and window tests under AddressSanitizer and UndefinedBehaviorSanitizer, the
# tests that start threads under ThreadSanitizer, and the end-to-end journeys.
# Exits non-zero on any failure.
#
# The journeys spend most of their time waiting on real minutes, so they run
# side by side (BELVOR_E2E_JOBS at once, default 2), and everything else that
# needs the processor (the sanitizer builds, the checks, the unit tests) runs
# beside them at the lowest priority, so that a journey gets the processor at
# once when it wants it. That part's output follows the journeys'. Each phase
# says when it started and how long it took (seconds since the start).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

begun=$(date +%s)
at() { echo $(($(date +%s) - begun)); }
# cpu_now: sets CPU to the seconds of processor time (user and system) this
# shell's finished children took, which a busy machine changes less than the
# clock's. `times` runs in this shell, not in a $(...) of its own.
times_file=$(mktemp)
trap 'rm -f "$times_file"' EXIT
cpu_now() {
  times >"$times_file"
  CPU=$(awk 'NR == 2 { for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); s += t[1] * 60 + t[2] } printf "%d\n", s + 0.5 }' "$times_file")
}
# phase NAME COMMAND...: runs COMMAND under a heading; 1 if it failed.
phase() {
  local name=$1 start used rc=0
  shift
  start=$(at)
  cpu_now
  used=$CPU
  echo "== $name (at $start s)"
  "$@" || rc=$?
  cpu_now
  echo "== $name: $(($(at) - start)) s, $((CPU - used)) s of processor time$([ $rc -eq 0 ] || echo ", FAILED")"
  return $rc
}

phase "packages" scripts/install-deps.sh test
# The plain build is the Debian package's: dpkg-buildpackage with Debian's
# hardening flags builds into build-test, with the benchmarks and what the
# journeys need (debian/rules), and writes the package beside the tree, where
# the package checks and the package journey take it. The unit and window
# tests are built and run once, in the sanitizer build.
source "$root/scripts/lib/ccache.sh"
phase "build (warnings are errors), as the Debian package" \
  env DEB_BUILD_OPTIONS="nocheck noautodbgsym parallel=$(nproc)" BELVOR_DEB_BUILDDIR=build-test \
  BELVOR_DEB_CMAKE_OPTIONS="-DBELVOR_WERROR=ON -DBELVOR_BENCH=ON -DBELVOR_UNIT_TESTS=OFF" dpkg-buildpackage -us -uc -b
changes="$(dirname "$root")/belvor_$(dpkg-parsechangelog -S Version)_$(dpkg --print-architecture).changes"

# Qt and fontconfig keep caches until exit; leaks are not what this run is for.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Everything but the journeys, one step after another. Two ctest runs share
# build-test's Testing/ folder here; only its logs of the last run mix.
beside_journeys() {
  local status=0
  phase "checks" scripts/check.sh "$root/build-test" || status=1
  phase "package checks" scripts/package-checks.sh "$changes" "$root/build-test" || status=1
  # Without debugging information, a fifth less to compile: a sanitizer's
  # report still names each function of its stack, and UBSan's the line.
  phase "build with sanitizers" env BELVOR_BUILD_TYPE=Debug \
    scripts/build.sh "$root/build-asan" -DBELVOR_WERROR=ON -DBELVOR_SANITIZE=ON -DBELVOR_BENCH=OFF \
    -DCMAKE_CXX_FLAGS_DEBUG=-g0 -DCMAKE_C_FLAGS_DEBUG=-g0 || status=1
  phase "unit and window tests, sanitizer build" \
    ctest --test-dir "$root/build-asan" -LE e2e --output-on-failure -j2 || status=1
  phase "build of the tests that start threads, with ThreadSanitizer" env BELVOR_BUILD_TARGETS=belvor_thread_tests \
    scripts/build.sh "$root/build-tsan" -DBELVOR_WERROR=ON -DBELVOR_TSAN=ON -DBELVOR_BENCH=OFF || status=1
  phase "tests that start threads, ThreadSanitizer build" \
    ctest --test-dir "$root/build-tsan" -L threads --output-on-failure -j2 || status=1
  return $status
}

log=$(mktemp)
# In a process group of its own, so that an interrupted run stops all of it.
set -m
(
  renice -n 19 -p "$BASHPID" >/dev/null
  beside_journeys
) >"$log" 2>&1 &
beside=$!
set +m
trap 'kill -TERM -- "-$beside" 2>/dev/null || true; rm -f "$log" "$times_file"' EXIT

status=0
phase "end-to-end tests" \
  ctest --test-dir "$root/build-test" -L e2e --output-on-failure -j "${BELVOR_E2E_JOBS:-2}" || status=1
echo "== waiting for the checks, unit tests and sanitizer builds beside the journeys (at $(at) s)"
wait "$beside" || status=1
cat "$log"
echo "== all done at $(at) s$([ $status -eq 0 ] || echo ", FAILED")"
exit $status
