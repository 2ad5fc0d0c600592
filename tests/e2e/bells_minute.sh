#!/usr/bin/env bash
# A real minute: the schedule window in a fresh working folder, two bells typed
# into their fields as a user types them, each timetable armed, and the bells
# heard at the private sound server's null sink: bell 17 rings Ring.wav a minute
# after its arming, and bell 12, armed three seconds later and due a minute
# after bell 17, plays Athan.wav at bell 17's second of its minute, since the
# checks armed later tick in step with those already ticking. The two are told
# apart by what the recording holds. Run would hide the window, and this
# journey types into the fields after arming and arms the two timetables
# three seconds apart, so a small host program shows the window and arms a
# timetable on request, after the delay it is given.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_audio.sh"
session_init
start_display
audio_start
fresh_workdir

mkfifo "$SESSION_TMP/host.in"
(cd "$WORK" && exec "$BELVOR_BIN_DIR/bells_host") <"$SESSION_TMP/host.in" >"$SESSION_TMP/host.out" 2>&1 &
HOST_PID=$!
session_track "$HOST_PID"
exec 3>"$SESSION_TMP/host.in"
said() { grep -c -- "$1" "$SESSION_TMP/host.out"; }
wait_said() { wait_for "${3:-10}" bash -c "[ \$(grep -c -- '$1' '$SESSION_TMP/host.out') -ge $2 ]"; }
host_fail() { sed 's/^/host: /' "$SESSION_TMP/host.out" >&2; fail "$@"; }

wait_said ready 1 || host_fail "the window did not come up"
wid=$(wait_window "$HOST_PID" "ضبط التوقيت") || host_fail "the schedule window is not mapped"
window_geometry "$wid"

# type_time X Y TEXT: clicks into the field at X,Y of the window, selects its
# text and types TEXT over it.
type_time() {
  click_at $((WX + $1)) $((WY + $2))
  xdotool key ctrl+a
  xdotool type --delay 30 "$3"
}

# Both armings fall in one clock minute: arm no later than 40 seconds into it.
wait_for 30 bash -c '[ $((10#$(date +%S))) -le 40 ]' || fail "the clock never came round"
audio_record_start "$SESSION_TMP/bells.raw"
echo "arm 2" >&3
echo "arm 1 3000" >&3
wait_said "^armed 2 " 1 || host_fail "timetable 2 was not armed"
armed=$(grep "^armed 2 " "$SESSION_TMP/host.out" | cut -d' ' -f3)
due=$(date -d "$armed 60 seconds" +%H:%M) due_next=$(date -d "$armed 120 seconds" +%H:%M)

# The fields are typed into while their checks are armed: the next tick
# compares what they hold then. Text12 stands in Frame1 (left column, fourth
# row), Text17 in Frame2 (right column, first row).
# xdotool returns before the window has taken every key: a field is asked
# for its text until it holds all of it, so that Frame2 comes after the keys.
field_holds() { echo "text $1" >&3; grep -q "^$2\$" "$SESSION_TMP/host.out"; }
type_time 96 204 "$due_next"
wait_for 10 field_holds 12 "$due_next" || host_fail "Text12 does not hold $due_next"
echo "frame 2" >&3
wait_said "^ok" 1 || host_fail "Frame2 was not shown"
type_time 336 84 "$due"
wait_for 10 field_holds 17 "$due" || host_fail "Text17 does not hold $due"
screenshot "$SHOTS/bells-minute-frame2.png"
wait_said "^armed 1 " 1 || host_fail "timetable 1 was not armed"

audio_wait_heard 150 "$SESSION_TMP/bells.raw" Athan ||
  { audio_sounds "$SESSION_TMP/bells.raw" >&2; host_fail "no Athan was heard within 150 seconds"; }
wait_said "^done " 2 20 || host_fail "the sounding did not end"
audio_record_stop
sounds=$(audio_sounds "$SESSION_TMP/bells.raw")
echo "$sounds"
kinds=$(echo "$sounds" | awk '{print $5}' | tr '\n' ' ')
[ "$kinds" = "Ring Athan " ] || host_fail "heard: $kinds; expected Ring then Athan"
# Ring about a minute after its arming; Athan a minute after Ring, in step.
ring_at=$(echo "$sounds" | awk '$5 == "Ring" {print int($2)}')
athan_at=$(echo "$sounds" | awk '$5 == "Athan" {print int($2)}')
[ "$ring_at" -ge 55 ] && [ "$ring_at" -le 66 ] || host_fail "Ring came ${ring_at}s after arming"
[ $((athan_at - ring_at)) -ge 59 ] && [ $((athan_at - ring_at)) -le 61 ] || host_fail "Athan came $((athan_at - ring_at))s after Ring"

echo "close" >&3
wait_for 10 bash -c "! kill -0 $HOST_PID" || host_fail "the host did not end"
echo "bells minute journey passed"
