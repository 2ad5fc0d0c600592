# Sourced after lib.sh by the Wayland journeys: weston as the desktop, headless
# and drawing in memory, with Xwayland for X clients, in the session's own
# runtime folder. weston's desktop has a panel but no notification area.
#
#   start_weston            starts it; exports WAYLAND_DISPLAY and DISPLAY (its Xwayland)
#   wayland_screenshot FILE the whole output, as the compositor draws it

start_weston() {
  export WAYLAND_DISPLAY=belvor-wayland
  weston --backend=headless-backend.so --use-pixman --width=1024 --height=768 --idle-time=0 \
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

# The screenshooter protocol is open to clients only with --debug; it writes
# wayland-screenshot-<time>.png into its working folder.
wayland_screenshot() {
  local dir="$SESSION_TMP/shot"
  rm -rf "$dir" && mkdir -p "$dir" "$(dirname "$1")"
  (cd "$dir" && weston-screenshooter) >/dev/null 2>&1
  mv "$dir"/wayland-screenshot-*.png "$1"
}
