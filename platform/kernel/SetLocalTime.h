#pragma once

#include "platform/kernel/SystemTime.h"

#include <functional>

namespace platform {

// Sets the computer's clock to `time`, a local time of the system's time zone.
// Returns at once: the time service may put a password prompt on screen and
// answer minutes later, and the event loop runs on meanwhile, so timers tick
// and windows repaint. `done` then receives non-zero when the clock was set
// and 0 when it was refused: a field out of its range, a user without the
// right to set the clock, or automatic time synchronisation switched on. It
// is called from the event loop, never from inside this call. The day of the
// week is not read.
void SetLocalTime(const SYSTEMTIME* time, std::function<void(int)> done);

} // namespace platform
