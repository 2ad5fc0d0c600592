#!/usr/bin/env bash
# Installs the Debian packages belvor needs, skipping what is there already.
#   install-deps.sh run    what building and running the program needs
#   install-deps.sh test   that, and everything the tests need
# The lists are the files in deps/: build-*.txt and run-*.txt for running,
# test-*.txt besides for testing; one package a line, # starts a comment.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
what=${1:-run}
case "$what" in
  run) groups="build run" ;;
  test) groups="build run test" ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

wanted=()
for group in $groups; do
  for list in "$here"/deps/"$group"-*.txt; do
    [ -e "$list" ] || continue
    while read -r pkg _; do
      [ -n "$pkg" ] && wanted+=("$pkg")
    done < <(sed -e 's/#.*//' "$list")
  done
done

missing=()
for pkg in $(printf '%s\n' "${wanted[@]}" | sort -u); do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: every package for '$what' is installed"
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "install-deps: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
