#!/usr/bin/env bash
# Holds the table of seams: every seam a header declares (a setter under a
# comment that begins "// Seam:") has its row in the table, naming the setter
# and its header; every row names a setter its header still declares; and no
# seam of the old shapes (a namespace of its own, a hook) comes back.
#   scripts/check/seams.sh                          the table in CONTRIBUTING.md
#   SEAM_TABLE=file scripts/check/seams.sh          the table in another file
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
table=${SEAM_TABLE:-CONTRIBUTING.md}
# shellcheck source=scripts/check/lib.sh
. "scripts/check/lib.sh"

# The rows: | `namespace::setSomething` | `path/Header.h` | ... |
rows() {
  sed -nE 's/^\| *`([A-Za-z_:]*::)?(set[A-Z][A-Za-z0-9]*)` *\| *`([^`]+\.h)` *\|.*/\2 \3/p' "$table"
}

# The marked seams: the first declaration after "// Seam:", as "setter header".
declared() {
  git ls-files 'platform/*.h' 'app/*.h' 'wickle/*.h' 'tools/*.h' | xargs awk '
    FNR == 1 { seam = 0 }
    /^[[:space:]]*\/\/ Seam:/ { seam = 1; next }
    seam && !/^[[:space:]]*\/\// && match($0, /set[A-Z][A-Za-z0-9]*\(/) {
      print substr($0, RSTART, RLENGTH - 1), FILENAME
      seam = 0
    }'
}

mapfile -t listed < <(rows)
if [ ${#listed[@]} -eq 0 ]; then
  echo "no table of seams in $table" >&2
  exit 1
fi

report "seams not in the table of $table (add a row: setter, header, what it replaces, stand-in):" < <(
  declared | while read -r name header; do
    printf '%s\n' "${listed[@]}" | grep -qxF "$name $header" || echo "$header: $name"
  done)

report "rows of the table of seams whose header does not declare the setter:" < <(
  printf '%s\n' "${listed[@]}" | while read -r name header; do
    [ -f "$header" ] && grep -qE "\\b$name\\(" "$header" || echo "$header: $name"
  done)

report "seams of the old shapes (one setter that takes the replacement, under \"// Seam:\"):" < <(
  git grep -nE 'namespace [A-Za-z]+Seam\b|\bset[A-Za-z]*Hook\(|Seams? for tests' -- \
    'platform/' 'app/' 'wickle/' 'tools/' 'tests/' 'bench/')

exit $status
