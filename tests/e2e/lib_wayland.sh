# Sourced after lib.sh by the Wayland journeys: weston as the desktop, with
# Xwayland for X clients, in the session's own runtime folder. weston's
# desktop has a panel but no notification area. It runs as a window on the
# session's Xvfb, drawing in memory: that gives it a seat with a pointer and a
# keyboard, which its headless backend lacks (Xwayland then crashes on the
# first synthetic input), so the journeys click and type on the Xvfb as a user
# does on the screen, and weston hands it on to the windows under the pointer.
#
#   start_weston            after start_display; exports WAYLAND_DISPLAY and
#                           DISPLAY (weston's Xwayland), keeps the Xvfb in SCREEN
#   on_screen ARGS...       xdotool on the Xvfb: pointer and keys
#   x_geometry WID          sets WX, WY, WW, WH of an Xwayland window
#   wayland_screenshot FILE the whole output, as the compositor draws it
#   open_first_menu PID WID opens that window's first menu with F10

start_weston() {
  SCREEN=$DISPLAY
  export WAYLAND_DISPLAY=belvor-wayland
  weston --backend=x11-backend.so --use-pixman --width=1024 --height=768 --idle-time=0 \
    --socket="$WAYLAND_DISPLAY" --xwayland --debug >"$SESSION_TMP/weston.log" 2>&1 &
  session_track $!
  wait_for 20 grep -q 'xserver listening on display :[0-9]' "$SESSION_TMP/weston.log" ||
    { cat "$SESSION_TMP/weston.log" >&2; return 1; }
  DISPLAY=$(grep -o 'xserver listening on display :[0-9]*' "$SESSION_TMP/weston.log" | head -1)
  export DISPLAY=${DISPLAY##* }
  export XDG_SESSION_TYPE=wayland
  unset QT_QPA_PLATFORM
  wait_for 20 xdpyinfo
}

on_screen() { DISPLAY=$SCREEN xdotool "$@"; }

# weston frames X windows itself, so xdotool's geometry (which adds the
# frame's offset twice) is not used; weston's output and Xwayland's root share
# their coordinates.
x_geometry() {
  local info
  info=$(xwininfo -id "$1")
  WX=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  WY=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  WW=$(sed -n 's/.*Width: *//p' <<<"$info")
  WH=$(sed -n 's/.*Height: *//p' <<<"$info")
}

# The screenshooter protocol is open to clients only with --debug; it writes
# wayland-screenshot-<time>.png into its working folder.
wayland_screenshot() {
  local dir="$SESSION_TMP/shot"
  rm -rf "$dir" && mkdir -p "$dir" "$(dirname "$1")"
  (cd "$dir" && weston-screenshooter) >/dev/null 2>&1
  mv "$dir"/wayland-screenshot-*.png "$1"
}

# F10 opens the main window's first menu. A key that weston's seat takes
# before it is ready is lost, so it is pressed again until the drop-down is
# mapped; keys typed before then would go to the window beneath.
open_first_menu() {
  local try base
  base=$(shown_count "$1")
  for try in 1 2 3; do
    on_screen key F10
    wait_for 5 more_shown "$1" "$base" && return 0
    echo "no menu after F10 number $try on $2" >&2
  done
  wayland_screenshot "$SHOTS/wayland-no-menu.png"
  return 1
}
