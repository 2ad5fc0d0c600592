# Sourced after lib.sh by journeys that listen to belvor: a private PulseAudio
# with its own runtime folder and socket and one null sink, kept running until
# the session ends; recording from the sink's monitor; and finding the sounds
# in a recording, telling the bell (Ring.wav) from the call to prayer
# (Athan.wav) by their pitch.
#
#   audio_start                  starts the server; exports PULSE_SERVER
#   audio_stop, audio_restart
#   audio_record_start FILE      records the monitor, raw s16le mono 48 kHz
#   audio_record_stop
#   audio_sounds FILE            one line per sound: "sound START DURATION PITCH KIND"
#   audio_heard FILE KIND [N]    true once N (default 1) sounds of KIND are in FILE
#   audio_wait_heard SECONDS FILE KIND [N]
# KIND is Ring, Athan or tone.

AUDIO_SINK=belvor_null
AUDIO_PID=""
AUDIO_REC_PID=""

audio_start() {
  AUDIO_DIR=${AUDIO_DIR:-$SESSION_TMP/pulse}
  mkdir -p "$AUDIO_DIR/runtime" "$AUDIO_DIR/state"
  chmod 700 "$AUDIO_DIR/runtime"
  AUDIO_SOCKET="$AUDIO_DIR/native"
  rm -f "$AUDIO_SOCKET"
  export PULSE_SERVER="unix:$AUDIO_SOCKET"
  # Nothing of the machine's own sound set-up is used: no default script, no
  # D-Bus, no X11, state and runtime files in the session's folder.
  env -u DISPLAY DBUS_SESSION_BUS_ADDRESS=disabled: HOME="$AUDIO_DIR" XDG_RUNTIME_DIR="$AUDIO_DIR/runtime" \
    PULSE_RUNTIME_PATH="$AUDIO_DIR/runtime" PULSE_STATE_PATH="$AUDIO_DIR/state" \
    pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 --system=no \
    --load="module-native-protocol-unix socket=$AUDIO_SOCKET auth-anonymous=1" \
    --load="module-null-sink sink_name=$AUDIO_SINK rate=48000 channels=2" \
    >>"$AUDIO_DIR/pulseaudio.log" 2>&1 &
  AUDIO_PID=$!
  session_track "$AUDIO_PID"
  wait_for 20 pactl info || { echo "the private sound server did not start" >&2; return 1; }
}

# audio_end PID SIGNAL: ends one process of ours and waits for it.
audio_end() {
  [ -n "$1" ] || return 0
  kill "-$2" "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  session_untrack "$1"
}

audio_stop() {
  audio_end "$AUDIO_PID" TERM
  AUDIO_PID=""
}

audio_restart() {
  audio_stop
  audio_start
}

# Returns once samples arrive: the monitor starts delivering a second or two
# after the recording connects, and the recording's time counts from then.
audio_record_start() {
  parec -d "$AUDIO_SINK.monitor" --raw --format=s16le --rate=48000 --channels=1 --latency-msec=10 >"$1" &
  AUDIO_REC_PID=$!
  session_track "$AUDIO_REC_PID"
  wait_for 20 test -s "$1" || { echo "recording did not start" >&2; return 1; }
}

audio_record_stop() {
  audio_end "$AUDIO_REC_PID" INT
  AUDIO_REC_PID=""
}

audio_sounds() { "$BELVOR_BIN_DIR/sound_analyse" "$1"; }

audio_heard() {
  local count
  count=$(audio_sounds "$1" | awk -v kind="$2" '$5 == kind' | wc -l)
  [ "$count" -ge "${3:-1}" ]
}

# Looks twice a second: reading a long recording is not free.
audio_wait_heard() {
  local deadline=$((SECONDS + $1))
  shift
  until audio_heard "$@"; do
    if [ $SECONDS -ge $deadline ]; then
      echo "nothing of kind $2 was heard in $1" >&2
      return 1
    fi
    sleep 0.5
  done
}
