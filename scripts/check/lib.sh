# Sourced by the checks of this folder, from the tree's root.

status=0

# report MESSAGE: prints the findings read from stdin, if any, under MESSAGE,
# and marks the check failed.
report() {
  local found
  found=$(cat)
  if [ -n "$found" ]; then
    printf '%s\n%s\n' "$1" "$found" >&2
    status=1
  fi
}
