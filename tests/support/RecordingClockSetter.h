#pragma once

#include "platform/kernel/ClockSetter.h"

#include <QList>

namespace belvor::test {

// A setter that keeps every record it is given and answers `result`, at once,
// or when release() is called while `hold` is set.
class RecordingClockSetter : public platform::ClockSetter {
public:
    void release() { answered(result); }

    QList<platform::SYSTEMTIME> calls;
    int result = 1;
    bool hold = false;

protected:
    void start(const platform::SYSTEMTIME& time) override {
        calls.append(time);
        if (!hold)
            answered(result);
    }
};

} // namespace belvor::test
