#!/usr/bin/env bash
# belvor as a native Wayland client (weston): its windows give the compositor
# one size as both their minimum and their maximum (xdg_toplevel's
# set_min_size and set_max_size), which makes a tiling compositor such as
# sway float them at their size instead of cutting them to a tile. The
# requests are read from the client's own protocol log (WAYLAND_DEBUG).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_wayland.sh"

LOG_NAME=belvor.log

# toplevel_of TITLE: the xdg_toplevel the program titled so.
toplevel_of() {
  grep -oP "xdg_toplevel@\K[0-9]+(?=\.set_title\(\"$1\"\))" "$SESSION_TMP/$LOG_NAME" | tail -1
}

# size_request ID REQUEST: the last size that toplevel asked with that request.
size_request() {
  grep -oP "xdg_toplevel@$1\.$2\(\K[0-9]+, [0-9]+(?=\))" "$SESSION_TMP/$LOG_NAME" | tail -1
}

# fixed TITLE WIDTH: the window of that title asked one size, WIDTH wide,
# as its minimum and its maximum.
fixed() {
  local id min max
  id=$(toplevel_of "$1")
  [ -n "$id" ] || return 1
  min=$(size_request "$id" set_min_size) max=$(size_request "$id" set_max_size)
  [ -n "$min" ] && [ "$min" = "$max" ] && [ "${min%%,*}" = "$2" ]
}

popups() { grep -c 'get_popup(' "$SESSION_TMP/$LOG_NAME" || true; }

session_init
start_display
start_weston
fresh_workdir
QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 start_belvor

wait_for 20 fixed "$MAIN_TITLE" 406 ||
  fail "the main window did not fix its size: $(grep -E 'set_(min|max)_size' "$SESSION_TMP/$LOG_NAME" | head -4)"

# F10 opens the first drop-down, whose second item opens the schedule
# window. A key weston's seat takes before it is ready, or before the
# drop-down has the keyboard, is lost: the keys go again, from a closed
# drop-down, until the window is there.
for try in 1 2 3; do
  fixed "$SCHEDULE_TITLE" 569 && break
  base=$(popups)
  on_screen key F10
  if wait_for 5 bash -c "[ \$(grep -c 'get_popup(' '$SESSION_TMP/$LOG_NAME') -gt $base ]"; then
    on_screen key Down Down Return
    wait_for 5 fixed "$SCHEDULE_TITLE" 569 && break
  fi
  echo "no schedule window after F10 number $try" >&2
  on_screen key Escape
done
wait_for 1 fixed "$SCHEDULE_TITLE" 569 || {
  wayland_screenshot "$SHOTS/wayland-native-no-schedule.png"
  fail "the schedule window did not fix its size: $(grep -E 'set_(min|max)_size|set_title|get_popup' "$SESSION_TMP/$LOG_NAME" | tail -8)"
}
wayland_screenshot "$SHOTS/wayland-native-schedule.png"
echo "Wayland window sizes journey passed"
