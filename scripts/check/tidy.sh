#!/usr/bin/env bash
# clang-tidy over the sources of a configured build (its compile database),
# with the checks .clang-tidy chooses; fails on any finding.
#   scripts/check/tidy.sh [build-dir]            every source that ships
#   scripts/check/tidy.sh [build-dir] --changed  those a change touches: the
#       sources changed since the merge base with origin/main (or with
#       $BELVOR_TIDY_BASE), and the sources beside a changed header;
#       BELVOR_TIDY=changed does the same (scripts/check.sh passes it on)
#   scripts/check/tidy.sh [build-dir] <file>...  those files (of any folder)
# Plain `clang-tidy -p build-test <file>` fails on the precompiled headers.
# It reads the sources that ship (the program, Wickle, the platform, the tools
# the build runs); the tests and benchmarks are checked by running them, and
# at about 8 s of CPU a file the whole tree would add minutes to every test
# run. Sources Qt generates (moc) are left out: they are not ours to mend.
# BELVOR_TIDY_JOBS sets how many files are read at once (default: the cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-test}
shift || true
mode=${1:-${BELVOR_TIDY:-all}}
[ "$mode" = changed ] && mode=--changed
shipped="^$root/(app|platform|wickle|tools|data|packaging)/(?!.*_autogen/).*\.cpp$"

# The build's precompiled Qt headers are GCC's, which clang cannot read: tidy
# reads each source with its own includes, from a copy of the database
# without them.
db=$(mktemp -d)
trap 'rm -rf "$db"' EXIT
sed -E 's# -Winvalid-pch##g; s# -include [^ "]*/cmake_pch\.hxx##g' "$build/compile_commands.json" >"$db/compile_commands.json"

files=()
if [ "$mode" = --changed ]; then
  base=$(git -C "$root" merge-base HEAD "${BELVOR_TIDY_BASE:-origin/main}")
  while read -r path; do
    case "$path" in
      *.cpp) [ -f "$root/$path" ] && files+=("$root/$path") ;;
      *.h) [ -f "$root/${path%.h}.cpp" ] && files+=("$root/${path%.h}.cpp") ;;
    esac
  done < <({ git -C "$root" diff --name-only "$base"; git -C "$root" ls-files --others --exclude-standard; } | sort -u)
  shipped_files=()
  for file in "${files[@]}"; do
    grep -qP "$shipped" <<<"$file" && shipped_files+=("$file")
  done
  if [ ${#shipped_files[@]} -eq 0 ]; then
    echo "tidy: no source that ships changed since $base"
    exit 0
  fi
  files=("${shipped_files[@]}")
elif [ $# -gt 0 ]; then
  for file in "$@"; do files+=("$(realpath "$file")"); done
else
  files=("$shipped")
fi
run-clang-tidy -quiet -p "$db" -j "${BELVOR_TIDY_JOBS:-$(nproc)}" "${files[@]}"
