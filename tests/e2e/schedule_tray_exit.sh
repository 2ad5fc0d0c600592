#!/usr/bin/env bash
# The first timetable: bell 1's time typed, Run, the icon's menu item by item,
# the bell heard, and the menu's exit item answered Yes.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_audio.sh"
source "$(dirname "$0")/lib_schedule.sh"
# Text1: Frame1 at 40,40, the field at 280,32 in it, 49 x 25.
schedule_journey 1 $((40 + 280 + 24)) $((40 + 32 + 12)) db_5_minot 1 tray
