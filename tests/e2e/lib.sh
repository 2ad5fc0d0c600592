# Sourced by every end-to-end test: the session helpers, plus starting belvor
# in a fresh working folder of its own.
set -euo pipefail
source "$BELVOR_SOURCE_DIR/scripts/lib/session.sh"

SHOTS="$BELVOR_BUILD_DIR/e2e-shots"
MAIN_TITLE="برنامج بيلفور"

# fresh_workdir: a working folder filled as the run command fills it; sets WORK.
fresh_workdir() {
  WORK="$SESSION_TMP/work"
  "$BELVOR_SOURCE_DIR/scripts/prepare-workdir.sh" "$BELVOR_BUILD_DIR" "$WORK"
}

# start_belvor: starts the program in $WORK; sets BELVOR_PID.
start_belvor() {
  (cd "$WORK" && exec "$BELVOR_BIN_DIR/belvor") >"$SESSION_TMP/belvor.log" 2>&1 &
  BELVOR_PID=$!
  session_track "$BELVOR_PID"
}

# belvor_exit_code: waits for the program to end and prints its exit code.
belvor_exit_code() {
  wait_for 20 bash -c "! kill -0 $BELVOR_PID"
  local code=0
  wait "$BELVOR_PID" || code=$?
  session_untrack "$BELVOR_PID"
  echo "$code"
}

fail() {
  echo "FAIL: $*" >&2
  [ -f "$SESSION_TMP/belvor.log" ] && sed 's/^/belvor: /' "$SESSION_TMP/belvor.log" >&2
  exit 1
}
