#!/usr/bin/env bash
# Configures and builds belvor into a build folder (default: build/).
#   build.sh [build-dir] [extra cmake options...]
# BELVOR_BUILD_TARGETS="a b" builds only those targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
shift || true
source "$root/scripts/lib/ccache.sh"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${BELVOR_BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
targets=()
for target in ${BELVOR_BUILD_TARGETS:-}; do
  targets+=(--target "$target")
done
cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
