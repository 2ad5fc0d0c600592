#pragma once

#include "platform/kernel/SystemTime.h"

namespace platform {

// Sets the computer's clock to `time`, a local time of the system's time zone.
// Returns non-zero when the clock was set and 0 when it was refused: a field
// out of its range, a user without the right to set the clock, or automatic
// time synchronisation switched on. The day of the week is not read.
int SetLocalTime(const SYSTEMTIME* time);

} // namespace platform
