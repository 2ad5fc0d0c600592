#!/usr/bin/env bash
# The launcher that the desktop entry runs, on an installation made with
# cmake --install under a temporary root, with the program swapped for a
# stand-in that records where and how it was started. Each user gets a
# working folder of their own under the XDG data home, filled from the shipped
# copies only where a file is missing; a school's own files are never touched.
source "$(dirname "$0")/lib.sh"
session_init

# Staged under DESTDIR: the autostart entry's place is absolute (/etc/xdg),
# and a bare --prefix would write it into this machine's /etc.
root="$SESSION_TMP/root"
prefix="$root/usr/local"
DESTDIR="$root" cmake --install "$BELVOR_BUILD_DIR" --prefix /usr/local >"$SESSION_TMP/install.log" 2>&1 ||
  { cat "$SESSION_TMP/install.log" >&2; fail "cmake --install failed"; }
[ -f "$root/etc/xdg/autostart/belvor.desktop" ] || fail "the autostart entry was not staged under the root"
shipped="$prefix/share/belvor/workdir"
for f in db_taim.mdb Ring.wav Athan.wav; do [ -s "$shipped/$f" ] || fail "$f is not installed"; done
exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/belvor.desktop")
[ "$exec_line" = belvor ] || fail "the desktop entry runs '$exec_line', expected belvor from PATH"

# The stand-in: where it runs, and its arguments.
cat >"$prefix/lib/belvor/belvor" <<'STUB'
#!/bin/sh
{ pwd; echo "$@"; } >"$BELVOR_STUB_LOG"
STUB
chmod +x "$prefix/lib/belvor/belvor"

# launch HOME [VAR=VALUE...]: runs the entry's command as the menu would.
launch() {
  local home=$1
  shift
  mkdir -p "$home"
  env -i HOME="$home" PATH="$prefix/bin:/usr/bin:/bin" BELVOR_STUB_LOG="$SESSION_TMP/stub.log" "$@" \
    sh -c "cd / && exec $exec_line --probe" || fail "the launcher failed for $home"
}
ran_in() { [ "$(head -n 1 "$SESSION_TMP/stub.log")" = "$1" ] || fail "ran in $(head -n 1 "$SESSION_TMP/stub.log"), expected $1"; }
shipped_in() {
  local f
  for f in db_taim.mdb Ring.wav Athan.wav; do cmp -s "$shipped/$f" "$1/$f" || fail "$1/$f is not the shipped copy"; done
}

# A new user: the folder is made and filled; arguments reach the program.
a="$SESSION_TMP/home-a"
launch "$a"
ran_in "$a/.local/share/belvor"
shipped_in "$a/.local/share/belvor"
[ "$(sed -n 2p "$SESSION_TMP/stub.log")" = "--probe" ] || fail "the arguments did not reach the program"
[ -z "$(find "$a/.local/share/belvor" -name '.belvor-copy.*')" ] || fail "a temporary copy was left behind"

# The school's own recording and times stay; only what is missing comes back.
work="$a/.local/share/belvor"
echo "our own bell" >"$work/Ring.wav"
echo "our own times" >"$work/db_taim.mdb"
rm "$work/Athan.wav"
launch "$a"
[ "$(cat "$work/Ring.wav")" = "our own bell" ] || fail "the launcher overwrote the school's Ring.wav"
[ "$(cat "$work/db_taim.mdb")" = "our own times" ] || fail "the launcher overwrote the school's store"
cmp -s "$shipped/Athan.wav" "$work/Athan.wav" || fail "the missing Athan.wav was not copied again"
# A link the school put there (to a recording elsewhere) counts as its file, even a broken one.
rm "$work/Athan.wav"
ln -s "$SESSION_TMP/nowhere.wav" "$work/Athan.wav"
launch "$a"
[ "$(readlink "$work/Athan.wav")" = "$SESSION_TMP/nowhere.wav" ] || fail "the launcher replaced the school's link"

# A second user of the computer has a folder of their own.
b="$SESSION_TMP/home-b"
launch "$b"
ran_in "$b/.local/share/belvor"
shipped_in "$b/.local/share/belvor"
[ "$(cat "$work/Ring.wav")" = "our own bell" ] || fail "the second user's start touched the first user's folder"

# XDG_DATA_HOME is honoured when absolute, and ignored when relative or empty.
launch "$SESSION_TMP/home-c" XDG_DATA_HOME="$SESSION_TMP/data-c"
ran_in "$SESSION_TMP/data-c/belvor"
shipped_in "$SESSION_TMP/data-c/belvor"
launch "$SESSION_TMP/home-d" XDG_DATA_HOME=relative/data
ran_in "$SESSION_TMP/home-d/.local/share/belvor"
launch "$SESSION_TMP/home-e" XDG_DATA_HOME=
ran_in "$SESSION_TMP/home-e/.local/share/belvor"

# Reached through a link (as /usr/local/bin/belvor -> the install), it still finds its files.
mkdir -p "$SESSION_TMP/links"
ln -s "$prefix/bin/belvor" "$SESSION_TMP/links/belvor"
env -i HOME="$SESSION_TMP/home-f" BELVOR_STUB_LOG="$SESSION_TMP/stub.log" "$SESSION_TMP/links/belvor" ||
  fail "the launcher failed when reached through a link"
ran_in "$SESSION_TMP/home-f/.local/share/belvor"
shipped_in "$SESSION_TMP/home-f/.local/share/belvor"

# Two starts at once by one new user: both run, and every file arrives whole.
g="$SESSION_TMP/home-g"
mkdir -p "$g"
pids=()
for i in 1 2 3; do
  env -i HOME="$g" PATH="$prefix/bin:/usr/bin:/bin" BELVOR_STUB_LOG="$SESSION_TMP/stub-$i.log" belvor &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || fail "a launcher started alongside another failed"; done
shipped_in "$g/.local/share/belvor"

# Without HOME or XDG_DATA_HOME there is no place for the folder: a clear message, no program.
rm -f "$SESSION_TMP/stub.log"
if env -i PATH="$prefix/bin:/usr/bin:/bin" BELVOR_STUB_LOG="$SESSION_TMP/stub.log" belvor 2>"$SESSION_TMP/err"; then
  fail "the launcher started without a place for the working folder"
fi
grep -q "HOME" "$SESSION_TMP/err" || fail "no clear message without HOME: $(cat "$SESSION_TMP/err")"
[ ! -e "$SESSION_TMP/stub.log" ] || fail "the program ran without a working folder"
echo "package launcher journey passed"
