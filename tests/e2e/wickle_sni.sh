#!/usr/bin/env bash
# Wickle with a StatusNotifierItem host instead of an XEmbed tray: a watcher
# on a private session bus makes Qt show the icon as an item, and the host's
# calls on the item (Activate, ContextMenu, SecondaryActivate) reach the
# control as a left click, the popup menu and nothing.
if [ -z "${WICKLE_SNI_BUS:-}" ]; then
  exec dbus-run-session -- env WICKLE_SNI_BUS=1 bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
source "$BELVOR_SOURCE_DIR/tests/wickle/e2e_host.sh"
session_init
start_display
"$BELVOR_BIN_DIR/sni-test-watcher" >"$SESSION_TMP/watcher.log" 2>&1 &
session_track $!
wait_for 10 grep -q '^watching' "$SESSION_TMP/watcher.log" || fail "the watcher did not start"
start_host
wait_for 20 grep -q '^item ' "$SESSION_TMP/watcher.log" || host_fail "no item registered"
read -r _ service sender < <(grep '^item ' "$SESSION_TMP/watcher.log" | head -1)
dest=$service path=/StatusNotifierItem
case "$service" in /*) dest=$sender path=$service ;; esac

item() { gdbus call --session --dest "$dest" --object-path "$path" --method "org.kde.StatusNotifierItem.$1" "${@:2}"; }
property() {
  gdbus call --session --dest "$dest" --object-path "$path" \
    --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem "$1"
}

property ToolTip | grep -q "بيلفور" || host_fail "the item's tooltip is not the one given to SetIcon"

item Activate 10 10 >/dev/null
expect 'Click 1 ""' 'Click 1 ""'
item SecondaryActivate 10 10 >/dev/null

# The item has no menu of its own, so the host asks for ContextMenu, and the
# control's popup menu opens at the pointer. The call returns when it closes.
xdotool mousemove 600 400
base=$(visible_windows)
item ContextMenu 10 10 >/dev/null &
session_track $!
wait_for 10 bash -c "[ \$(xdotool search --onlyvisible --pid $HOST_PID 2>/dev/null | wc -l) -gt $base ]" ||
  host_fail "the menu did not open"
screenshot "$SHOTS/wickle-sni-menu.png"
xdotool key Down Return
menu_closed "$base"
expect 'Click 2 "اظهار البرنامج"'
echo "wickle StatusNotifierItem journey passed"
