/*
 * Lets one clock-setting request run at a time: setLocalTime() raises the pending flag, and
 * answered() lowers it and stores the result.
 */
#include "platform/kernel/ClockSetter.h"

#include "platform/kernel/SetLocalTime.h"

namespace platform {

bool ClockSetter::setLocalTime(const SYSTEMTIME& time) {
    if (pending_)
        return false;
    // Set before start(), which may answer before it returns; set afterwards, the flag would stay
    // up and block later requests.
    pending_ = true;
    start(time);
    return true;
}

void ClockSetter::answered(int result) {
    pending_ = false;
    lastResult_ = result;
}

namespace {
class SystemClockSetter final : public ClockSetter {
protected:
    void start(const SYSTEMTIME& time) override {
        SetLocalTime(&time, [this](int result) { answered(result); });
    }
};

ClockSetter*& current() {
    static ClockSetter* setter = nullptr;
    return setter;
}
} // namespace

ClockSetter& clockSetter() {
    static SystemClockSetter system;
    return current() ? *current() : system;
}

void setClockSetter(ClockSetter* replacement) {
    current() = replacement;
}

} // namespace platform
