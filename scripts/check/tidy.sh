#!/usr/bin/env bash
# clang-tidy over every source of a configured build (its compile database),
# with the checks .clang-tidy chooses; fails on any finding.
#   scripts/check/tidy.sh [build-dir]   (default: build-test, the plain build)
# It reads the sources that ship (the program, Wickle, the platform, the tools
# the build runs); the tests and benchmarks are checked by running them, and
# at about 8 s of CPU a file the whole tree would add minutes to every test
# run. Sources Qt generates (moc) are left out: they are not ours to mend.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-test}
run-clang-tidy -quiet -p "$build" -j "$(nproc)" "^$root/(app|platform|wickle|tools|data|packaging)/(?!.*_autogen/).*\.cpp$"
