#!/usr/bin/env bash
# Fails on any shellcheck finding in the tree's shell files (settings and the
# reasons for what is switched off: .shellcheckrc).
set -euo pipefail
cd "$(dirname "$0")/../.." || exit 1
mapfile -t files < <(git ls-files '*.sh' 'debian/tests/*' | grep -v '^debian/tests/control$')
shellcheck "${files[@]}"
