#include "platform/kernel/ClockSetter.h"

#include "platform/kernel/SetLocalTime.h"

namespace platform {
namespace {
class SystemClockSetter final : public ClockSetter {
public:
    int setLocalTime(const SYSTEMTIME& time) override { return SetLocalTime(&time); }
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
