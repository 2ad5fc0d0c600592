# Sourced by journeys with a StatusNotifierItem host instead of an XEmbed tray:
# the tests' own watcher on a private session bus makes Qt show icons as
# items, and these helpers act as a desktop panel acts on an item: Activate,
# ContextMenu, and the item's menu read and answered only over DBusMenu.
# The journey must run under its own bus: start it with
#   [ -n "${SNI_BUS:-}" ] || exec dbus-run-session -- env SNI_BUS=1 bash "$0" "$@"

# start_sni_watcher: the watcher (tests/wickle/sni/watcher.cpp), up and
# saying that a host is there.
start_sni_watcher() {
  "$BELVOR_BIN_DIR/sni-test-watcher" >"$SESSION_TMP/watcher.log" 2>&1 &
  session_track $!
  wait_for 10 grep -q '^watching' "$SESSION_TMP/watcher.log" || fail "the watcher did not start"
}

# sni_wait_item: waits until an item registers; sets SNI_DEST and SNI_PATH.
sni_wait_item() {
  wait_for 20 grep -q '^item ' "$SESSION_TMP/watcher.log" || return 1
  local _ service sender
  read -r _ service sender < <(grep '^item ' "$SESSION_TMP/watcher.log" | head -1)
  SNI_DEST=$service SNI_PATH=/StatusNotifierItem
  case "$service" in /*) SNI_DEST=$sender SNI_PATH=$service ;; esac
}

# sni_item METHOD ARGS...: calls a method of the item.
sni_item() {
  gdbus call --session --dest "$SNI_DEST" --object-path "$SNI_PATH" \
    --method "org.kde.StatusNotifierItem.$1" "${@:2}"
}

# sni_property NAME: a property of the item, as gdbus prints it.
sni_property() {
  gdbus call --session --dest "$SNI_DEST" --object-path "$SNI_PATH" \
    --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem "$1"
}

# sni_menu_path: the item's DBusMenu object, or fails when it says it has none.
sni_menu_path() {
  local path
  path=$(sni_property Menu | grep -o "objectpath '[^']*'" | cut -d"'" -f2)
  [ -n "$path" ] && [ "$path" != /NO_DBUSMENU ] && echo "$path"
}

dbusmenu() {
  gdbus call --session --dest "$SNI_DEST" --object-path "$(sni_menu_path)" \
    --method "com.canonical.dbusmenu.$1" "${@:2}"
}

# dbusmenu_property NAME: a property of the item's menu, as gdbus prints it.
dbusmenu_property() {
  gdbus call --session --dest "$SNI_DEST" --object-path "$(sni_menu_path)" \
    --method org.freedesktop.DBus.Properties.Get com.canonical.dbusmenu "$1"
}

# dbusmenu_open: what a panel does before it shows the menu.
dbusmenu_open() {
  dbusmenu AboutToShow 0 >/dev/null
  dbusmenu Event 0 opened '<0>' 0 >/dev/null
}

# dbusmenu_items: the top menu's items as a panel reads them, one a line:
# "ID<TAB>LABEL", or "ID<TAB>-" for a separator.
dbusmenu_items() {
  dbusmenu GetLayout 0 1 '@as []' | grep -oP "<\(\d+, \{[^}]*\}" | while read -r entry; do
    local id label
    id=$(grep -oP '^<\(\K\d+' <<<"$entry")
    if grep -q "'type': <'separator'>" <<<"$entry"; then
      label=-
    else
      label=$(grep -oP "'label': <'\K[^']*" <<<"$entry" || true)
    fi
    printf '%s\t%s\n' "$id" "$label"
  done
}

# dbusmenu_holds LABEL...: the item exports a menu, and the panel opening it
# reads exactly these items ("-" for a separator); it is left open.
dbusmenu_holds() {
  sni_menu_path >/dev/null || { echo "the item exports no menu" >&2; return 1; }
  dbusmenu_open
  [ "$(dbusmenu_items | cut -f2)" = "$(printf '%s\n' "$@")" ] ||
    { echo "the exported menu holds:" >&2; dbusmenu_items >&2; return 1; }
}

# dbusmenu_choose LABEL: opens the menu and clicks the item with that label,
# then closes the menu, as a panel does.
dbusmenu_choose() {
  local id
  dbusmenu_open
  id=$(dbusmenu_items | awk -F'\t' -v want="$1" '$2 == want { print $1; exit }')
  [ -n "$id" ] || return 1
  dbusmenu Event "$id" clicked '<0>' 0 >/dev/null
  dbusmenu Event 0 closed '<0>' 0 >/dev/null
}

# dbusmenu_dismiss: opens the menu and closes it without a choice.
dbusmenu_dismiss() {
  dbusmenu_open
  dbusmenu Event 0 closed '<0>' 0 >/dev/null
}
