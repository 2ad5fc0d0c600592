#!/usr/bin/env bash
# Another program holds the store (BEGIN EXCLUSIVE) as belvor starts armed with
# nobody at the screen: no message box waits for a click, the journal says the
# store is busy, belvor opens it once the other program lets go, and the bell
# whose time the store holds rings in its minute. Then, by hand, a time typed
# while the store is held again stays in its field, is not journalled until it
# is stored, and is stored once the store is free.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_audio.sh"
source "$(dirname "$0")/lib_faked_day.sh"
[ -x /usr/bin/python3 ] || fail "python3 is missing (scripts/install-deps.sh test)"
faked_day_session
STORE="$WORK/db_taim.mdb"

# Bell 17 at 07:00, every other field empty.
only_bells 07:00

# hold NAME: another program takes the store with BEGIN EXCLUSIVE and keeps it
# until the file $SESSION_TMP/NAME.go appears (or a minute has passed); sets
# HOLDER. Python's own sqlite3 module, a process apart from belvor.
hold() {
  /usr/bin/python3 - "$STORE" "$SESSION_TMP/$1.go" >"$SESSION_TMP/$1.log" 2>&1 <<'EOF' &
import os, sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("BEGIN EXCLUSIVE")
print("held", flush=True)
deadline = time.monotonic() + 60
while not os.path.exists(sys.argv[2]) and time.monotonic() < deadline:
    time.sleep(0.05)
db.execute("COMMIT")
db.close()
print("let go", flush=True)
EOF
  HOLDER=$!
  session_track "$HOLDER"
  wait_for 10 grep -q held "$SESSION_TMP/$1.log" || fail "the other program did not take the store"
}
let_go() {
  touch "$SESSION_TMP/$1.go"
  wait_for 10 grep -q "let go" "$SESSION_TMP/$1.log" || fail "the other program did not let the store go"
  wait "$HOLDER" || true
  session_untrack "$HOLDER"
}
journalled() { grep -qP "$1" "$JOURNAL_FILE"; }
# only_the_icon: the icon in the notification area is belvor's one mapped
# window; a message box would be another.
only_the_icon() { tray_icon "$BELVOR_PID" >/dev/null && [ "$(visible_windows)" -eq 1 ]; }

# Unattended: belvor's clock at 06:59:45, at real speed.
hold start
epoch() { date -d "$1" +%s; }
printf "%+d\n" "$(($(epoch "2026-12-17 06:59:45") - $(date +%s)))" >"$SESSION_TMP/faketime.rc"
(cd "$WORK" && exec env LD_PRELOAD="$FAKETIME_LIB" FAKETIME_TIMESTAMP_FILE="$SESSION_TMP/faketime.rc" \
  FAKETIME_NO_CACHE=1 "$BELVOR_BIN_DIR/belvor" --arm without-five-minutes) >"$SESSION_TMP/belvor.log" 2>&1 &
BELVOR_PID=$!
session_track "$BELVOR_PID"
wait_for 20 journalled '\tarmed\twithout-five-minutes\tunattended' || fail "belvor did not arm"
wait_for 10 journalled '\tnotice\t.*db_taim\.mdb' || fail "the busy store was not journalled"
wait_for 20 tray_icon "$BELVOR_PID" || fail "no icon in the notification area"
only_the_icon || fail "a window of belvor waits on the screen: $(visible_windows) mapped"
let_go start
wait_for 20 journalled '\tnotice\t.*db_no_5' || fail "the store was not opened once free"
wait_for 100 journalled '\tsounded\t17\t' || fail "bell 17 did not ring at 07:00"
only_the_icon || fail "a window of belvor waits on the screen: $(visible_windows) mapped"
journalled '\tsounded\t17\t.*\t2026-12-17T07:00|^2026-12-17T07:00:[0-9]*\tsounded\t17\t' ||
  fail "bell 17 did not ring in its minute"
kill -TERM "$BELVOR_PID"
wait_belvor_exit || fail "belvor did not end"

# By hand: a time typed into bell 1's field while another program holds the
# store, and the field left for bell 2's: it stays in its field, and the
# journal reads it only once the store holds it.
start_belvor
main=$(wait_window "$BELVOR_PID" "$MAIN_TITLE") || fail "the main window did not appear"
schedule=$(open_schedule "$BELVOR_PID" "$main") || fail "the schedule window did not open"
window_geometry "$schedule"
hold typing
click_at $((WX + 40 + 280 + 24)) $((WY + 40 + 32 + 12))
xdotool key ctrl+a
xdotool type --delay 30 "09:45"
click_at $((WX + 40 + 280 + 24)) $((WY + 40 + 72 + 12))
time_told() { journalled '\ttime\t1\t[^\t]*\t\t09:45$'; }
# Until the store is let go nothing is told: a bounded look for what must not
# come, not a wait for something to happen.
! wait_for 2 time_told 2>/dev/null || fail "the journal told of a time the store did not hold"
let_go typing
wait_for 10 bash -c "[ \"\$(sqlite3 '$STORE' 'SELECT \"1\" FROM db_5_minot')\" = '09:45' ]" ||
  fail "the typed time was not stored once the store was free"
wait_for 10 time_told || fail "the stored time was not journalled"
[ "$(grep -cP '\ttime\t1\t' "$JOURNAL_FILE")" -eq 1 ] || fail "the time was journalled more than once"
