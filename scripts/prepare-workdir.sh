#!/usr/bin/env bash
# Fills the working folder belvor runs in: the store, the sounds and whatever
# else the build staged in <build>/workdir. A file already there is never
# overwritten, so a school's own times and recordings stay.
#   prepare-workdir.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 work=$2
mkdir -p "$work"
if [ -d "$build/workdir" ]; then
  for f in "$build"/workdir/*; do
    [ -e "$f" ] || continue
    target="$work/$(basename "$f")"
    [ -e "$target" ] || cp "$f" "$target"
  done
fi
# The notification-area component is found through the registry.
if [ -x "$build/bin/belvor-regsvr" ]; then
  "$build/bin/belvor-regsvr" "$build/bin/libwickle.so" >/dev/null
fi
