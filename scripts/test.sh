#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test: the checks of the
# tree's rules (scripts/check.sh), unit and window tests, the same under
# AddressSanitizer and UndefinedBehaviorSanitizer, the tests that start threads
# under ThreadSanitizer, and the end-to-end journeys. Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh test

echo "== build (warnings are errors)"
scripts/build.sh "$root/build-test" -DBELVOR_WERROR=ON
echo "== build with sanitizers"
BELVOR_BUILD_TYPE=Debug scripts/build.sh "$root/build-asan" -DBELVOR_WERROR=ON -DBELVOR_SANITIZE=ON -DBELVOR_BENCH=OFF
echo "== build of the tests that start threads, with ThreadSanitizer"
BELVOR_BUILD_TARGETS=belvor_thread_tests scripts/build.sh "$root/build-tsan" -DBELVOR_WERROR=ON -DBELVOR_TSAN=ON -DBELVOR_BENCH=OFF

status=0
echo "== checks"
scripts/check.sh "$root/build-test" || status=1

# Qt and fontconfig keep caches until exit; leaks are not what this run is for.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== unit and window tests"
ctest --test-dir "$root/build-test" -LE e2e --output-on-failure -j2 || status=1
echo "== unit and window tests, sanitizer build"
ctest --test-dir "$root/build-asan" -LE e2e --output-on-failure -j2 || status=1
echo "== tests that start threads, ThreadSanitizer build"
ctest --test-dir "$root/build-tsan" -L threads --output-on-failure -j2 || status=1
echo "== end-to-end tests"
ctest --test-dir "$root/build-test" -L e2e --output-on-failure || status=1
exit $status
