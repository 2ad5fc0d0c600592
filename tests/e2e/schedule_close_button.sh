#!/usr/bin/env bash
# The second timetable: bell 17's time typed, Run, the icon's menu item by
# item, the bell heard, and the schedule window's "إغلاق" answered Yes.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_audio.sh"
source "$(dirname "$0")/lib_schedule.sh"
# Text17: Frame2 at 40,40, the field at 272,32 in it, 49 x 25.
schedule_journey 2 $((40 + 272 + 24)) $((40 + 32 + 12)) db_no_5 1 close
