#!/usr/bin/env bash
# The checks that hold the tree's rules, each a script in scripts/check/:
# layout (clang-format), shell files (shellcheck), which headers each part may
# include, and clang-tidy over a built tree's compile database. Exits non-zero
# if any of them finds something.
#   scripts/check.sh [build-dir]   clang-tidy runs only when given a build
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
status=0
for check in format shell includes bells errors seams; do
  echo "-- $check"
  "$here/check/$check.sh" || status=1
done
if [ $# -gt 0 ]; then
  echo "-- tidy"
  "$here/check/tidy.sh" "$1" || status=1
fi
exit $status
