#pragma once

#include "platform/kernel/SystemTime.h"

#include <QList>

namespace platform {

// Setting the computer's clock, behind a seam: the program sets it only
// through here, so that tests record the request instead of changing the
// clock of the machine they run on.
class ClockSetter {
public:
    virtual ~ClockSetter() = default;
    // As SetLocalTime: non-zero when the clock was set, 0 when refused.
    virtual int setLocalTime(const SYSTEMTIME& time) = 0;
};

// The setter in use: SetLocalTime unless a test set another.
ClockSetter& clockSetter();

// Puts `replacement` in place of the system's setter; nullptr restores it. The
// caller keeps ownership.
void setClockSetter(ClockSetter* replacement);

// A setter for tests: keeps every record it is given and answers `result`.
class RecordingClockSetter : public ClockSetter {
public:
    int setLocalTime(const SYSTEMTIME& time) override {
        calls.append(time);
        return result;
    }

    QList<SYSTEMTIME> calls;
    int result = 1;
};

} // namespace platform
