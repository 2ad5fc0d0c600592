#!/usr/bin/env bash
# Fuzzes the Access reader for a while, seeded with the committed corpus and
# the Access fixtures beside the project, and keeps going past crashes so that
# one run finds more than one. New inputs go to a scratch folder; crashes,
# hangs and out-of-memory inputs land in ARTIFACTS.
#   run.sh FUZZER [SECONDS] [ARTIFACTS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fuzzer=$1 seconds=${2:-300} artifacts=${3:-$PWD/fuzz-artifacts}
fixtures="$here/../../../../../shared/fixtures/access"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$artifacts"
seeds=("$here/corpus")
[ -d "$fixtures" ] && seeds+=("$fixtures")
"$fuzzer" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
  -max_total_time="$seconds" -max_len=131072 -len_control=0 -timeout=5 -rss_limit_mb=2048 \
  -close_fd_mask=2 -artifact_prefix="$artifacts/" "$scratch" "${seeds[@]}"
echo "fuzz: artifacts in $artifacts:"
ls -l "$artifacts"
