# Sourced after lib.sh by the journeys that read belvor as a screen reader
# does: the desktop's accessibility bus (at-spi2-core) on the journey's own
# session bus, and belvor speaking to it. The journey must run under its own
# bus: start it with
#   [ -n "${A11Y_BUS:-}" ] || exec dbus-run-session -- env A11Y_BUS=1 bash "$0" "$@"
#
#   start_a11y_bus        the bus launcher, its bus up and the registry on it
#   a11y ARGS...          tests/e2e/a11y_reader.py (see there)

# Qt speaks to the bus only when asked, or when a desktop says a screen
# reader runs; the journeys ask.
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

start_a11y_bus() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$SESSION_TMP/a11y-bus.log" 2>&1 &
  session_track $!
  # Asked whether the name has an owner, the bus does not start a launcher
  # of its own.
  wait_for 20 bash -c "gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.a11y.Bus | grep -q true" ||
    { cat "$SESSION_TMP/a11y-bus.log" >&2; return 1; }
}

# Debian's own Python: its pyatspi is installed there.
a11y() { /usr/bin/python3 "$BELVOR_SOURCE_DIR/tests/e2e/a11y_reader.py" "$@"; }
