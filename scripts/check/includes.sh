#!/usr/bin/env bash
# Holds the platform's line: nothing under platform/ includes from app/ or
# wickle/, and nothing of the program, Wickle or their tools includes the
# system's own headers, which the platform exists to hide. Checked outside the
# platform: app/ wickle/ tools/ packaging/ bench/ and the tests of those
# (tests/app, tests/wickle, tests/support). Left out: tests/platform, whose
# seams stand in for the system (the clock intercept, the fake converter),
# and data/, the build-time recipes that write the store through SQLite's
# own API.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
# shellcheck source=scripts/check/lib.sh
. "scripts/check/lib.sh"

report "platform/ includes from the program or Wickle:" < <(
  git grep -nE '^\s*#\s*include\s*["<](app|wickle)/' -- 'platform/')

system='unistd\.h|sys/|linux/|asm/|X11/|xcb/|dbus/|glib|gio/|pulse/|alsa/|sndfile\.h|sqlite3\.h|mdb|dlfcn\.h|fcntl\.h|signal\.h|poll\.h|pthread\.h|spawn\.h|pwd\.h|grp\.h|termios\.h|syslog\.h|dirent\.h|netinet/|arpa/|netdb\.h|systemd/|wayland-'
report "system headers outside platform/ (reach them through the platform):" < <(
  git grep -nE "^\s*#\s*include\s*[\"<]($system)" -- \
    'app/' 'wickle/' 'tools/' 'packaging/' 'bench/' 'tests/app/' 'tests/wickle/' 'tests/support/')

exit $status
