#!/usr/bin/env bash
# Wickle in a notification area (trayer, XEmbed): a host creates
# "Wickle.Nimbel" by name from a registry of its own, builds the four-item
# menu and calls SetIcon; clicks on the icon give exactly the events the
# control promises.
source "$(dirname "$0")/lib.sh"
source "$BELVOR_SOURCE_DIR/tests/wickle/e2e_host.sh"
session_init
start_display
start_tray_host
start_host
icon_at tray
screenshot "$SHOTS/wickle-tray-icon.png"

# A left click: Click for the press and for the release.
click_icon 1
expect 'Click 1 ""' 'Click 1 ""'

# The menu dismissed: Click with the right button and no text.
base=$(visible_windows)
open_menu
screenshot "$SHOTS/wickle-tray-menu.png"
xdotool key Escape
menu_closed "$base"
expect 'Click 2 ""'

# A double click: the clicks of the presses and releases, and DblClick.
click_icon 1 2
expect 'Click 1 ""' 'Click 1 ""' 'DblClick 1 ""' 'Click 1 ""'

# The last item chosen with the keys (the separator is passed over).
open_menu
xdotool key Down Down Down Return
menu_closed "$base"
expect 'Click 2 "اغلاق البرنامج"'
echo "wickle tray journey passed"
