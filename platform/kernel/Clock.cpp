/*
 * Hands out the replacement clock if one is set, otherwise the system's; the choice is made afresh
 * at each call to clock().
 */
#include "platform/kernel/Clock.h"

namespace platform {
namespace {
class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

const Clock*& current() {
    static const Clock* c = nullptr;
    return c;
}
} // namespace

const Clock& clock() {
    static const SystemClock system;
    return current() ? *current() : system;
}

void setClock(const Clock* replacement) {
    current() = replacement;
}

} // namespace platform
