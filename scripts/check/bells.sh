#!/usr/bin/env bash
# Holds the bells' line: the program's parts beside the schedule window (the
# unattended mode, the journal, the shared timetable, and whatever comes next)
# reach the bells through their core, app/bells/BellCore.h, never through the
# window's controls. Outside app/bells/, shipped code that sees the schedule
# window presses none of its buttons and touches no bell's timer, field,
# option, Run button, data control or player; and no shipped code outside
# app/bells/ looks into another object's children by name. Tests may: they
# stand in for the user.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
# shellcheck source=scripts/check/lib.sh
. "scripts/check/lib.sh"

shipped=('app/' 'tools/' ':!app/bells/')
controls='\bclick\(\)|(->|\.)(timer|field|label|option|runButton|binding|jjj|frame|nimbel|closeButton|refreshButton)\('
mapfile -t viewers < <(git grep -lE '#include "app/bells/(ScheduleWindow|TimetableFrame|TrayControl)\.h"' -- "${shipped[@]}")
if [ ${#viewers[@]} -gt 0 ]; then
  report "the schedule window's controls reached from outside app/bells/ (go through BellCore):" < <(
    git grep -nE "$controls" -- "${viewers[@]}")
fi
report "another object's children looked up by name outside app/bells/:" < <(
  git grep -nE '(->|\.)findChild(ren)?\b' -- "${shipped[@]}")
exit $status
