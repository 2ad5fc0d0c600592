#pragma once

#include "platform/kernel/SystemTime.h"

namespace platform {

// Setting the computer's clock, behind a seam: the program sets it only
// through here, so that tests record the request instead of changing the
// clock of the machine they run on. One request at a time: the answer may
// wait on a password prompt, and a second press meanwhile must not put up a
// second prompt.
class ClockSetter {
public:
    virtual ~ClockSetter() = default;

    // Starts setting the clock and returns at once, the answer coming later
    // as SetLocalTime's does. False, and nothing started, while an earlier
    // request is still waiting for its answer.
    bool setLocalTime(const SYSTEMTIME& time);
    bool pending() const { return pending_; }
    // The last answer: non-zero when the clock was set, 0 when refused;
    // -1 before any.
    int lastResult() const { return lastResult_; }

protected:
    // Starts the request; answered() must follow once, now or later.
    virtual void start(const SYSTEMTIME& time) = 0;
    void answered(int result);

private:
    bool pending_ = false;
    int lastResult_ = -1;
};

// The setter in use: SetLocalTime unless a test set another.
ClockSetter& clockSetter();

// Seam: puts `replacement` in place of the system's setter; nullptr puts the
// system's own back. The caller keeps ownership.
void setClockSetter(ClockSetter* replacement);

} // namespace platform
