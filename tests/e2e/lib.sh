# Sourced by every end-to-end test: the session and driving helpers, plus starting belvor
# in a fresh working folder of its own.
set -euo pipefail
source "$BELVOR_SOURCE_DIR/scripts/lib/session.sh"
source "$BELVOR_SOURCE_DIR/scripts/lib/drive.sh"

SHOTS="$BELVOR_BUILD_DIR/e2e-shots"
MAIN_TITLE="برنامج بيلفور"
# The exit confirmation's title is left blank: one space.
EXIT_TITLE=" "

# fresh_workdir: a working folder filled as the run command fills it, with
# Wickle registered in a registry of the session's own rather than the user's,
# and settings and journal folders of the session's own too; sets WORK.
fresh_workdir() {
  WORK="$SESSION_TMP/work"
  use_session_registry
  export XDG_CONFIG_HOME="$SESSION_TMP/config" XDG_STATE_HOME="$SESSION_TMP/state"
  "$BELVOR_SOURCE_DIR/scripts/prepare-workdir.sh" "$BELVOR_BUILD_DIR" "$WORK"
}

# start_belvor: starts the program in $WORK; sets BELVOR_PID.
start_belvor() {
  (cd "$WORK" && exec "$BELVOR_BIN_DIR/belvor") >"$SESSION_TMP/belvor.log" 2>&1 &
  BELVOR_PID=$!
  session_track "$BELVOR_PID"
}

# wait_belvor_exit: waits for the program to end and sets BELVOR_EXIT to its
# exit code. It must run in this shell, not in $(...): only the shell that
# started the program can collect its exit code.
wait_belvor_exit() {
  wait_for 20 bash -c "! kill -0 $BELVOR_PID" || return 1
  BELVOR_EXIT=0
  wait "$BELVOR_PID" || BELVOR_EXIT=$?
  session_untrack "$BELVOR_PID"
}

fail() {
  echo "FAIL: $*" >&2
  [ -f "$SESSION_TMP/belvor.log" ] && sed 's/^/belvor: /' "$SESSION_TMP/belvor.log" >&2
  exit 1
}

# visible_windows: how many windows of belvor are mapped.
visible_windows() { shown_count "$BELVOR_PID"; }

# exit_question_shown / exit_question_gone: the exit confirmation is mapped,
# or no longer is.
exit_question_shown() { window_of_pid "$BELVOR_PID" "$EXIT_TITLE" >/dev/null; }
exit_question_gone() { window_gone "$BELVOR_PID" "$EXIT_TITLE"; }
