#!/usr/bin/env bash
# Sets everything up and runs belvor: packages, build, working folder, start.
# Without a display it starts a virtual one with a tray host, runs belvor
# there, saves a screenshot and prints its path; belvor then runs until it is
# ended (or Ctrl-C).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" run
"$root/scripts/build.sh" "$root/build" -DBELVOR_TESTS=OFF -DBELVOR_BENCH=OFF
work=${BELVOR_WORKDIR:-$root/run}
"$root/scripts/prepare-workdir.sh" "$root/build" "$work"
cd "$work"
echo "belvor: working folder $work"

if [ -n "${DISPLAY:-}" ]; then
  exec "$root/build/bin/belvor"
fi

source "$root/scripts/lib/session.sh"
session_init
start_display
start_tray_host
echo "belvor: no display was set, so it runs on the virtual display $DISPLAY (Xvfb, with trayer as the notification area)"
"$root/build/bin/belvor" &
pid=$!
session_track "$pid"
wait_window "$pid" "برنامج بيلفور" >/dev/null
shot="$root/build/screenshots/belvor-$(date +%Y%m%d-%H%M%S).png"
screenshot "$shot"
echo "belvor: screenshot of the main window: $shot"
wait "$pid" || true
session_untrack "$pid"
