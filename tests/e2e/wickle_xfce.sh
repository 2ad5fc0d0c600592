#!/usr/bin/env bash
# Wickle in a desktop panel's notification area: XFCE's panel with its
# notification area, which shows the control's icon as a StatusNotifierItem
# and its menu, read over DBusMenu, in the panel's own style. A right click
# on the icon opens that menu at the icon; its last item chosen with the keys
# and a left click (Activate) give the events the control promises.
if [ -z "${XFCE_BUS:-}" ]; then
  # The panel's settings daemon is started by the bus: it must see the
  # settings folder from the start.
  config=$(mktemp -d /tmp/belvor-xfce.XXXXXX)
  trap 'rm -rf "$config"' EXIT
  mkdir -p "$config/xfce4/xfconf/xfce-perchannel-xml"
  cp "$BELVOR_SOURCE_DIR/tests/wickle/xfce/xfce4-panel.xml" "$config/xfce4/xfconf/xfce-perchannel-xml/"
  XFCE_BUS=1 XDG_CONFIG_HOME="$config" XDG_CACHE_HOME="$config/cache" dbus-run-session -- bash "$0" "$@"
  exit
fi
source "$(dirname "$0")/lib.sh"
source "$BELVOR_SOURCE_DIR/tests/wickle/e2e_host.sh"
session_init
start_display
xfce4-panel --disable-wm-check >"$SESSION_TMP/panel.log" 2>&1 &
session_track $!
watcher_up() {
  gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
    --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher IsStatusNotifierHostRegistered |
    grep -q true
}
wait_for 30 watcher_up || fail "the panel's notification area did not come up"
start_host

# The icon: the host's yellow face, somewhere on the panel along the top.
icon_in_panel() {
  import -window root -crop 1024x40+0+0 "$SESSION_TMP/panel.png" &&
    convert "$SESSION_TMP/panel.png" txt:- | grep -m1 -E '#FFFF00' | cut -d: -f1 >"$SESSION_TMP/icon"
  [ -s "$SESSION_TMP/icon" ]
}
wait_for 20 icon_in_panel || host_fail "the icon did not show in the panel"
IFS=, read -r CX CY <"$SESSION_TMP/icon"
CX=$((CX + 2)) CY=$((CY + 2))

# The panel's windows (its plugins may run in processes of their own).
shown_windows() { xdotool search --onlyvisible --class . 2>/dev/null || true; }
panel_windows() { shown_windows | wc -l; }
base=$(panel_windows)
shown_windows | sort >"$SESSION_TMP/before"
panel_menu_open() { [ "$(panel_windows)" -gt "$base" ]; }

# The panel's menu, at the icon.
xdotool mousemove "$CX" "$CY" click 3
wait_for 10 panel_menu_open || host_fail "the panel showed no menu"
screenshot "$SHOTS/wickle-xfce-menu.png"
window_geometry "$(shown_windows | sort | comm -13 "$SESSION_TMP/before" - | head -1)"
echo "menu at $WX,$WY, ${WW}x$WH; icon at $CX,$CY"
[ "$WY" -le 40 ] && [ $((WX - CX)) -le 40 ] && [ $((CX - WX)) -le "$WW" ] && [ "$WW" -lt 600 ] ||
  host_fail "the menu is at $WX,$WY, not at the icon ($CX,$CY)"
xdotool key Down Down Down Return
menu_gone() { [ "$(panel_windows)" -le "$base" ]; }
wait_for 10 menu_gone || host_fail "the menu did not close"
expect 'Click 2 "اغلاق البرنامج"'

# A left click: the panel sends Activate, which opens the program.
xdotool mousemove "$CX" "$CY" click 1
expect 'Click 1 ""' 'Click 1 ""' 'DblClick 1 ""' 'Click 1 ""'
echo "wickle XFCE panel journey passed"
