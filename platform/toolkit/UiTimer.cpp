#include "platform/toolkit/UiTimer.h"

namespace platform {

UiTimer::UiTimer(QObject* parent, const QString& name) : QObject(parent) {
    setObjectName(name);
    // Coarse timers may fire up to 5% early; a bell check must never tick
    // sooner than its interval.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &UiTimer::tick);
}

bool UiTimer::setInterval(int ms) {
    if (ms < 0 || ms > kMaxInterval)
        return false;
    if (ms == interval_)
        return true;
    interval_ = ms;
    restart();
    return true;
}

void UiTimer::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    restart();
}

void UiTimer::restart() {
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
    else
        timer_.stop();
}

} // namespace platform
