#!/usr/bin/env bash
# The computer held awake for the day's bells, against a stand-in login
# manager on a private system bus: belvor started with --arm under a faked
# clock twenty times fast at 07:53:40, bells at 08:00 and 08:01. The hold is
# asked for (sleep and idle, blocking, with a reason naming 08:01) in the
# minute 07:55, five minutes before the first bell, and let go once the last
# has rung out. A second start in the middle of the morning holds at once; it
# is killed, and the hold goes with it. A third is ended by SIGTERM, and lets
# go as it ends.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_audio.sh"
source "$(dirname "$0")/lib_faked_day.sh"
faked_day_session
only_bells 08:00 08:01

# A private system bus with the stand-in login manager on it.
cat >"$SESSION_TMP/system.conf" <<EOF
<busconfig><type>system</type><listen>unix:path=$SESSION_TMP/system-bus</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*"/><allow receive_sender="*"/><allow own="*"/></policy>
</busconfig>
EOF
dbus-daemon --config-file="$SESSION_TMP/system.conf" --nofork --nopidfile >"$SESSION_TMP/system-bus.log" 2>&1 &
session_track $!
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$SESSION_TMP/system-bus"
wait_for 10 test -S "$SESSION_TMP/system-bus" || fail "the private system bus did not start"
"$BELVOR_BIN_DIR/login1_standin" >"$SESSION_TMP/login1.log" 2>&1 &
session_track $!
wait_for 10 grep -q ready "$SESSION_TMP/login1.log" || fail "the login manager's stand-in did not start"

RATE=20
CLOCK="$SESSION_TMP/faketime.rc"
# start_at TIME: starts belvor armed with its clock at TIME of 2026-12-17.
start_at() {
  printf "%+d x%d\n" $(($(date -d "2026-12-17 $1" +%s) - $(date +%s))) "$RATE" >"$CLOCK"
  (cd "$WORK" && exec env LD_PRELOAD="$FAKETIME_LIB" FAKETIME_TIMESTAMP_FILE="$CLOCK" FAKETIME_NO_CACHE=1 \
    "$BELVOR_BIN_DIR/belvor" --arm without-five-minutes) >>"$SESSION_TMP/belvor.log" 2>&1 &
  BELVOR_PID=$!
  session_track "$BELVOR_PID"
}
logged() { grep -q "$1" "$JOURNAL_FILE"; }
said() { grep -q "^$1$" "$SESSION_TMP/login1.log"; }
stop_belvor() {
  kill "-$1" "$BELVOR_PID"
  wait "$BELVOR_PID" || true
  session_untrack "$BELVOR_PID"
}

# 1. A morning: held in the minute 07:55, let go after 08:01's bell.
start_at 07:53:40
wait_for 30 logged "T07:55:[0-9]*	awake	held	08:01" || fail "the hold was not taken at 07:55"
said "inhibit	1	sleep:idle	belvor	بيلفور: أجراس اليوم حتى 08:01	block" ||
  { cat "$SESSION_TMP/login1.log" >&2; fail "the login manager was not asked as it should be"; }
logged "T07:5[34]:[0-9]*	awake" && fail "the hold was asked for before 07:55"
wait_for 30 logged "	sounded	18	" || fail "bell 18 did not ring"
wait_for 10 said "released	1" || fail "the hold was not let go after the last bell"
released=$(grep "	awake	released	" "$JOURNAL_FILE" | cut -f1)
last=$(grep "	sounded	18	" "$JOURNAL_FILE" | cut -f1)
[[ $released > $last || $released == "$last" ]] || fail "the hold was let go at $released, before the last bell at $last"
stop_belvor TERM

# 2. Started at 07:58, between the hold's start and the bells: held at once;
# killed, the login manager sees the hold go.
start_at 07:58:00
wait_for 20 said "inhibit	2	sleep:idle	belvor	بيلفور: أجراس اليوم حتى 08:01	block" ||
  { cat "$SESSION_TMP/login1.log" >&2; fail "a start at 07:58 did not hold at once"; }
wait_for 10 logged "T07:58:[0-9]*	awake	held	08:01" || fail "the second hold was not journalled"
stop_belvor KILL
wait_for 10 said "released	2" || fail "the hold outlived the killed program"

# 3. Ended by SIGTERM: it lets go as it ends, and says so.
start_at 07:58:00
wait_for 20 grep -q "^inhibit	3	" "$SESSION_TMP/login1.log" || fail "the third start did not hold"
stop_belvor TERM
wait_for 10 said "released	3" || fail "the hold was not let go at the program's end"
grep -q "	awake	released	the program ends" "$JOURNAL_FILE" || fail "the end's letting go was not journalled"
sed 's/^/journal: /' "$JOURNAL_FILE"
echo "inhibit day journey passed"
