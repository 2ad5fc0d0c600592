#!/usr/bin/env bash
# Fails when a C++ source of the tree is not laid out as .clang-format says.
# To lay them out: clang-format -i $(git ls-files '*.cpp' '*.h')
set -euo pipefail
cd "$(dirname "$0")/../.." || exit 1
mapfile -t files < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run -Werror "${files[@]}"
