#!/usr/bin/env bash
# Configures and builds belvor into a build folder (default: build/).
#   build.sh [build-dir] [extra cmake options...]
# BELVOR_BUILD_TARGETS="a b" builds only those targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
shift || true
# Where ccache is installed, compiles go through it, keyed on paths relative to
# the tree, so a second clone on the same machine reuses the first one's work.
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR=1
  # Without these ccache passes every compile that uses the precompiled Qt
  # headers (cmake/Precompile.cmake) straight to the compiler.
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:+$CCACHE_SLOPPINESS,}pch_defines,time_macros"
fi
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${BELVOR_BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
targets=()
for target in ${BELVOR_BUILD_TARGETS:-}; do
  targets+=(--target "$target")
done
cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
