#!/usr/bin/env bash
# Wickle with a StatusNotifierItem host instead of an XEmbed tray: the host
# reads the control's menu over DBusMenu and answers it there, sends Activate
# for the primary click, and ContextMenu as a host without DBusMenu would.
[ -n "${SNI_BUS:-}" ] || exec dbus-run-session -- env SNI_BUS=1 bash "$0" "$@"
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_sni.sh"
source "$BELVOR_SOURCE_DIR/tests/wickle/e2e_host.sh"
session_init
start_display
start_sni_watcher
# The desktop's language reads left to right; the control's menu does not.
LC_ALL=C.UTF-8 start_host
sni_wait_item || host_fail "no item registered"

sni_property ToolTip | grep -q "بيلفور" || host_fail "the item's tooltip is not the one given to SetIcon"

# Activate opens the program: the control's host gets a whole double click.
sni_item Activate 10 10 >/dev/null
expect 'Click 1 ""' 'Click 1 ""' 'DblClick 1 ""' 'Click 1 ""'
sni_item SecondaryActivate 10 10 >/dev/null

# The menu as the panel reads it: the control's own, right to left.
dbusmenu_holds "اظهار البرنامج" "حول هذا البرنامج" - "اغلاق البرنامج" ||
  host_fail "the exported menu is not the control's"
dbusmenu Event 0 closed '<0>' 0 >/dev/null
expect 'Click 2 ""'
dbusmenu_property TextDirection | grep -qx "(<'rtl'>,)" || host_fail "the exported menu is not right to left"

# Each item chosen in the panel's menu: the same Click as from the popup.
for label in "اظهار البرنامج" "حول هذا البرنامج" "اغلاق البرنامج"; do
  dbusmenu_choose "$label" || host_fail "no item \"$label\" in the exported menu"
  expect "Click 2 \"$label\""
done

# A host without DBusMenu asks for ContextMenu: the control's popup opens.
xdotool mousemove 600 400
base=$(visible_windows)
sni_item ContextMenu 10 10 >/dev/null &
session_track $!
wait_for 10 bash -c "[ \$(xdotool search --onlyvisible --pid $HOST_PID 2>/dev/null | wc -l) -gt $base ]" ||
  host_fail "the menu did not open"
screenshot "$SHOTS/wickle-sni-menu.png"
# Its top-left corner at the pointer, right to left as it is.
window_geometry "$(xdotool search --onlyvisible --pid "$HOST_PID" | tail -1)"
[ "$WX,$WY" = 600,400 ] || host_fail "the menu's corner is at $WX,$WY, not at the pointer"
xdotool key Down Return
menu_closed "$base"
expect 'Click 2 "اظهار البرنامج"'
echo "wickle StatusNotifierItem journey passed"
