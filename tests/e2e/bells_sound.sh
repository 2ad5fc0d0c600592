#!/usr/bin/env bash
# The bell player against a real sound server (a private PulseAudio with a
# null sink), as the bells drive it: every common PCM WAV format plays at its
# pitch; a missing or corrupt file is silent and the next file still plays;
# with no server the player stays silent, and a server started later, or
# restarted, gets the next bell; while the server hangs, setting the commands
# returns at once and the event loop keeps turning.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_audio.sh"
session_init
export QT_QPA_PLATFORM=offscreen
probe="$BELVOR_BIN_DIR/sound_probe"
cd "$SESSION_TMP"

# 1. The formats a school's recording may come in, each at a pitch of its own.
tones=("u8 8000 1 500" "s16 44100 2 700" "s24 96000 1 1300" "s32 48000 2 1700"
       "f32 22050 1 2100" "f32 11025 2 2500" "s16 16000 1 3000")
files=()
for i in "${!tones[@]}"; do
  read -r format rate channels hz <<<"${tones[i]}"
  "$probe" tone "tone$i.wav" "$rate" "$channels" "$format" "$hz" 0.5 || fail "cannot write tone$i.wav"
  files+=("tone$i.wav")
done
printf 'RIFF\x24\x00\x00\x00WAVEfmt not really' >corrupt.wav
audio_start
audio_record_start formats.raw
"$probe" play "${files[@]:0:3}" missing.wav "${files[3]}" corrupt.wav "${files[@]:4}" >play.out 2>&1 ||
  { cat play.out >&2; fail "the player crashed"; }
audio_record_stop
cat play.out
[ "$(grep -c ' done 1$' play.out)" -eq 7 ] || fail "not every format played to its end"
grep -q '^missing.wav error' play.out || fail "a missing file was not refused"
grep -q '^corrupt.wav done 8$' play.out || fail "a corrupt file did not fail"
heard=$(audio_sounds formats.raw)
echo "$heard"
[ "$(echo "$heard" | wc -l)" -eq 7 ] || fail "expected 7 sounds, heard $(echo "$heard" | wc -l)"
i=0
while read -r _ _ duration pitch _; do
  read -r _ _ _ hz <<<"${tones[i]}"
  [ $((pitch - hz)) -ge -10 ] && [ $((pitch - hz)) -le 10 ] || fail "tone$i.wav was heard at $pitch Hz, not $hz"
  awk -v d="$duration" 'BEGIN { exit !(d > 0.4 && d < 0.7) }' || fail "tone$i.wav lasted $duration s"
  i=$((i + 1))
done <<<"$heard"

# 2. One player through the server's absence, start, restart and hang.
cp "$BELVOR_BUILD_DIR/workdir/Ring.wav" "$BELVOR_BUILD_DIR/workdir/Athan.wav" .
audio_stop
mkfifo probe.in
"$probe" serve <probe.in >serve.out 2>&1 &
PROBE_PID=$!
session_track "$PROBE_PID"
exec 4>probe.in
lines() { grep -c -- "$1" serve.out || true; }
wait_lines() { wait_for "$3" bash -c "[ \$(grep -c -- '$1' serve.out) -ge $2 ]" || { cat serve.out >&2; fail "$4"; }; }

echo "play Ring.wav" >&4
wait_lines "^done 8$" 1 10 "with no server the sounding did not fail quietly"

audio_start
audio_record_start started.raw
echo "play Ring.wav" >&4
audio_wait_heard 10 started.raw Ring || fail "a server started after the player did not get the bell"
wait_lines "^done 1$" 1 10 "the bell did not end"
audio_record_stop

audio_restart
audio_record_start restarted.raw
echo "play Athan.wav" >&4
audio_wait_heard 10 restarted.raw Athan || fail "a restarted server did not get the bell"
wait_lines "^done 1$" 2 20 "the call to prayer did not end"
audio_record_stop

# The server hangs: the commands still return at once and the event loop
# answers; once the server goes on, the bell is heard.
audio_record_start hung.raw
kill -STOP "$AUDIO_PID"
echo "play Ring.wav" >&4
wait_lines "^command-ms" 4 5 "the commands did not return"
echo "ping" >&4
wait_lines "^pong$" 1 2 "the event loop did not answer while the server hung"
kill -CONT "$AUDIO_PID"
audio_wait_heard 15 hung.raw Ring ||
  { cat serve.out >&2; audio_sounds hung.raw >&2; fail "the bell was not heard once the server went on"; }
wait_lines "^done 1$" 3 15 "the bell did not end after the hang"
audio_record_stop
echo "quit" >&4
wait_lines "^max-stall-ms" 1 10 "the player did not quit"
wait "$PROBE_PID" || fail "the player did not exit cleanly"
session_untrack "$PROBE_PID"
cat serve.out
slowest=$(awk '/^command-ms/ { if ($2 > m) m = $2 } END { print int(m) }' serve.out)
stall=$(awk '/^max-stall-ms/ { print $2 }' serve.out)
[ "$slowest" -lt 50 ] || fail "setting a bell's commands took up to $slowest ms"
[ "$stall" -lt 200 ] || fail "the event loop was held up for $stall ms"
echo "bells sound journey passed"
