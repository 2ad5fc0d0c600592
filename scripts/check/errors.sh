#!/usr/bin/env bash
# Holds the error rule (CONTRIBUTING.md, "How an error travels"): a call that
# can fail returns platform::com::Result or Status, never its words through
# an out-parameter. Fails on a header of the platform, the program, Wickle or
# the tools that declares a QString* parameter named for an error (error,
# err, problem, why, reason, failure, and names built on them such as
# lastError). Comment lines are not read. Tracked and new files alike.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1

name='[A-Za-z_0-9]*(error|err|problem|why|reason|fail)[A-Za-z_0-9]*'
pattern="QString[[:space:]]*\*[[:space:]]*(const[[:space:]]+)?${name}[[:space:]]*([,)=]|$)"

found=$(git grep --untracked -nIiE "$pattern" -- 'platform/*.h' 'app/*.h' 'wickle/*.h' 'tools/*.h' |
  grep -vE '^[^:]+:[0-9]+:[[:space:]]*//')
if [ -n "$found" ]; then
  printf '%s\n%s\n' \
    "QString* out-parameters for an error (return platform::com::Result or Status instead):" \
    "$found" >&2
  exit 1
fi
exit 0
