#!/usr/bin/env bash
# The Debian package as a school puts it on its computer: the package the
# test command built with dpkg-buildpackage (beside the tree, or $BELVOR_DEB),
# installed with apt; its autopkgtest (debian/tests) run against it; started
# from the desktop entry's command by a new user account under Xvfb with
# trayer, armed with Run so that the icon stands in the notification area;
# then the package is purged and the account deleted, and nothing of the
# package is left but that user's own folder.
# Needs root (apt, useradd); it never leaves the package installed.
source "$(dirname "$0")/lib.sh"

PKG=belvor
PKG_USER="belvor-e2e-$$"
INSTALLED=0
USER_MADE=0
RUNTIME_DIR=""

# What an unfinished run leaves (a run killed past its traps): its pid and account.
JOURNAL=/tmp/belvor-package-journey

[ "$(id -u)" -eq 0 ] || fail "the package journey installs a package and adds a user account: run it as root"

# Processes of a test account are all this journey's (belvor, and whatever it
# started: a session bus or a sound server), so they go by their ids.
stop_user_processes() {
  local user=$1 pid
  for pid in $(pgrep -u "$user" 2>/dev/null); do kill -TERM "$pid" 2>/dev/null || true; done
  wait_for 10 bash -c "! pgrep -u '$user'" 2>/dev/null ||
    for pid in $(pgrep -u "$user" 2>/dev/null); do kill -KILL "$pid" 2>/dev/null || true; done
}

purge_package() {
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=300 "$PKG"
}

# An earlier run that was killed outright is finished here: its package
# purged and its account deleted.
if [ -f "$JOURNAL" ]; then
  read -r old_pid old_user <"$JOURNAL" || true
  # Still running this journey: pids come back, and a zombie has no command line.
  if [ -n "${old_pid:-}" ] && tr '\0' ' ' <"/proc/$old_pid/cmdline" 2>/dev/null | grep -q 'package\.sh'; then
    fail "another package journey (pid $old_pid) is running"
  fi
  echo "package journey: cleaning up after a run that was killed (account ${old_user:-none})" >&2
  if [ -n "${old_user:-}" ] && getent passwd "$old_user" >/dev/null; then
    stop_user_processes "$old_user"
    userdel --remove "$old_user" >/dev/null 2>&1 || true
  fi
  purge_package >/dev/null 2>&1 || true
  rm -f "$JOURNAL"
fi
if dpkg-query -W -f='${Status}' "$PKG" 2>/dev/null | grep -q 'installed'; then
  fail "$PKG is installed on this machine already; this journey installs and purges its own copy (apt-get purge $PKG)"
fi

package_cleanup() {
  local status=$?
  set +e
  if [ "$USER_MADE" = 1 ]; then stop_user_processes "$PKG_USER"; fi
  if [ "$INSTALLED" = 1 ] && ! purge_package >/dev/null 2>&1; then
    # The journal stays, so that the next run tries again.
    echo "package journey: could not purge $PKG; remove it with apt-get purge $PKG" >&2
  else
    rm -f "$JOURNAL"
  fi
  if [ "$USER_MADE" = 1 ]; then userdel --remove "$PKG_USER" >/dev/null 2>&1; fi
  [ -n "$RUNTIME_DIR" ] && rm -rf "$RUNTIME_DIR"
  session_cleanup
  exit "$status"
}

# What of the package can be seen on the machine, outside home folders.
package_traces() {
  find /usr /etc /var /opt -xdev \( -iname '*belvor*' -o -iname '*wickle*' \) -print 2>/dev/null | sort
}

session_init
trap package_cleanup EXIT

# 1. The package of this build: the one the test command made.
version=$(dpkg-parsechangelog -l "$BELVOR_SOURCE_DIR/debian/changelog" -S Version)
deb=${BELVOR_DEB:-$(dirname "$BELVOR_SOURCE_DIR")/${PKG}_${version}_$(dpkg --print-architecture).deb}
[ -f "$deb" ] || fail "no package $deb: build it with dpkg-buildpackage -us -uc -b (docs/package.md)"
[ "$deb" -nt "$BELVOR_BIN_DIR/belvor" ] || fail "$deb is older than $BELVOR_BIN_DIR/belvor: build the package again"
package_traces >"$SESSION_TMP/traces-before"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$SESSION_TMP/contents"
shipped_files=(/usr/bin/belvor /usr/lib/belvor/belvor /usr/lib/belvor/libbelvorplatform.so
  /usr/lib/belvor/belvor-access-convert /usr/lib/belvor/libwickle.so /usr/lib/belvor/belvor-regsvr /usr/lib/belvor/belvor-store
  /usr/share/belvor/workdir/db_taim.mdb /usr/share/belvor/workdir/Ring.wav /usr/share/belvor/workdir/Athan.wav /usr/share/belvor/components.ini
  /usr/share/applications/belvor.desktop /usr/share/icons/hicolor/48x48/apps/belvor.png
  /etc/xdg/autostart/belvor.desktop /usr/share/metainfo/org.example.belvor.metainfo.xml
  /usr/share/man/man1/belvor.1.gz /usr/share/man/ar/man1/belvor.1.gz /usr/share/man/man1/belvor-store.1.gz
  /usr/share/doc/belvor/copyright /usr/share/doc/belvor/changelog.gz)
for f in "${shipped_files[@]}"; do
  grep -qx "$f" "$SESSION_TMP/contents" || fail "the package lacks $f"
done
# Only what the install rules give: no test, benchmark or build tool.
if grep -E '/(test_|bench_|belvor_make_|belvor-make-icons)' "$SESSION_TMP/contents"; then
  fail "the package ships a test, a benchmark or a build tool (above)"
fi

# 2. Install it with apt, as a school would, with what its autopkgtest needs.
echo "$$ $PKG_USER" >"$JOURNAL"
INSTALLED=1
test_depends=$(awk '/^Depends:/ { on = 1; sub(/^Depends:/, ""); print; next } on && /^[ \t]/ { print; next } { on = 0 }' \
  "$BELVOR_SOURCE_DIR/debian/tests/control" | tr ',' '\n' | sed 's/[[:space:]]//g' | grep -v -x -e '' -e "$PKG")
# shellcheck disable=SC2086 # one package name a word
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=300 \
  "$deb" $test_depends >"$SESSION_TMP/apt.log" 2>&1 || { cat "$SESSION_TMP/apt.log" >&2; fail "apt could not install $deb"; }

# The autopkgtest, as the testbed runs it: from the source tree, against the
# installed package.
read -r -a tests < <(sed -n 's/^Tests://p' "$BELVOR_SOURCE_DIR/debian/tests/control" | tr -d ',')
for t in "${tests[@]}"; do
  mkdir -p "$SESSION_TMP/autopkgtest-$t"
  (cd "$BELVOR_SOURCE_DIR" && AUTOPKGTEST_TMP="$SESSION_TMP/autopkgtest-$t" "debian/tests/$t") \
    >"$SESSION_TMP/autopkgtest-$t.log" 2>&1 || { cat "$SESSION_TMP/autopkgtest-$t.log" >&2; fail "the autopkgtest $t failed"; }
  echo "autopkgtest $t passed"
done
desktop-file-validate /usr/share/applications/belvor.desktop || fail "the installed desktop entry is not valid"
grep -q '^Name=بيلفور$' /usr/share/applications/belvor.desktop || fail "the desktop entry has not the Arabic name"
# Wickle is registered for every user of the machine, where belvor looks after
# the user's own registry: belvor/components.ini in the XDG data folders.
grep -qx 'Library=/usr/lib/belvor/libwickle.so' /usr/share/belvor/components.ini ||
  fail "Wickle is not registered machine-wide (/usr/share/belvor/components.ini)"

# 3. A new user account, started as the applications menu starts the program.
useradd --create-home --shell /bin/sh --user-group "$PKG_USER"
USER_MADE=1
home=$(getent passwd "$PKG_USER" | cut -d: -f6)
RUNTIME_DIR=$(mktemp -d /tmp/belvor-e2e-runtime.XXXXXX)
chown "$PKG_USER:" "$RUNTIME_DIR"
chmod 700 "$RUNTIME_DIR"
start_display
start_tray_host

exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/belvor.desktop | head -n 1 | sed 's/ *%[fFuUdDnNickvm]//g')
[ -n "$exec_line" ] || fail "the desktop entry has no Exec line"
setpriv --reuid="$PKG_USER" --regid="$PKG_USER" --init-groups \
  env -i HOME="$home" USER="$PKG_USER" LOGNAME="$PKG_USER" SHELL=/bin/sh LANG=C.UTF-8 \
  PATH=/usr/local/bin:/usr/bin:/bin DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$RUNTIME_DIR" \
  sh -c "cd \"\$HOME\" && exec $exec_line" >"$SESSION_TMP/belvor.log" 2>&1 &
BELVOR_PID=$!
session_track "$BELVOR_PID"

wid=$(wait_window "$BELVOR_PID" "$MAIN_TITLE" 30) || fail "the main window did not appear for the new user"
screenshot "$SHOTS/package-main-window.png"
# The pictures software centres show (packaging/screenshots/, named in the
# AppStream metadata): the main window, and the schedule window as Run is pressed.
import -window "$wid" "$SHOTS/metainfo-main-window.png"
shoot_schedule() {
  local schedule
  schedule=$(window_of_pid "$BELVOR_PID" "$SCHEDULE_TITLE") && import -window "$schedule" "$SHOTS/metainfo-schedule-window.png"
}
work="$home/.local/share/belvor"
[ "$(readlink "/proc/$BELVOR_PID/cwd")" = "$work" ] || fail "belvor does not run in $work"
for f in db_taim.mdb Ring.wav Athan.wav; do
  cmp -s "/usr/share/belvor/workdir/$f" "$work/$f" || fail "$work/$f is not the shipped copy"
  [ "$(stat -c %U "$work/$f")" = "$PKG_USER" ] || fail "$work/$f does not belong to the user"
done

# 4. Run: the main window goes, the icon stands in the notification area.
# (Wickle, registered machine-wide, is what lets Run hide the program there.)
BEFORE_RUN=shoot_schedule arm_with_run "$BELVOR_PID" "$wid" 1 || fail "arming with Run failed"
[ -s "$SHOTS/metainfo-schedule-window.png" ] || fail "no picture of the schedule window"
[ "$(xdotool search --onlyvisible --pid "$BELVOR_PID" | wc -l)" -eq 1 ] || fail "a window is still shown after Run"
screenshot "$SHOTS/package-after-run.png"

kill -TERM "$BELVOR_PID"
wait_for 20 bash -c "! kill -0 $BELVOR_PID" || fail "belvor did not end on TERM"
wait "$BELVOR_PID" 2>/dev/null || true
session_untrack "$BELVOR_PID"
stop_user_processes "$PKG_USER"

# 5. Purge: nothing of the package is left but the user's own folder.
purge_package >"$SESSION_TMP/purge.log" 2>&1 ||
  { cat "$SESSION_TMP/purge.log" >&2; fail "apt could not purge $PKG"; }
INSTALLED=0
package_traces >"$SESSION_TMP/traces-after"
diff "$SESSION_TMP/traces-before" "$SESSION_TMP/traces-after" >&2 ||
  fail "the purge left files of the package behind (above, > lines)"
if dpkg-query -W -f='${Status}' "$PKG" 2>/dev/null | grep -q 'installed\|config-files'; then
  fail "dpkg still knows $PKG after the purge"
fi
for f in db_taim.mdb Ring.wav Athan.wav; do
  [ -f "$work/$f" ] || fail "the purge took the user's own $work/$f"
done

userdel --remove "$PKG_USER" 2>/dev/null || fail "userdel could not delete the account"
USER_MADE=0
[ ! -e "$home" ] || fail "the user's home $home is still there after deleting the account"
echo "package journey passed"
