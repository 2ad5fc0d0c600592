#include "platform/gdi/TickCount.h"

#include <QCoreApplication>
#include <QTimer>
#include <chrono>

namespace platform {
namespace {
class SystemTickSource final : public TickSource {
public:
    quint32 tickCount() override {
        // The steady clock counts from boot here; keeping the low 32 bits of
        // its milliseconds gives the wrapping counter.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        return static_cast<quint32>(static_cast<quint64>(ms.count()));
    }

    void waitForEvents(int timeoutMs) override {
        if (timeoutMs <= 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            return;
        }
        // The timer's event ends the wait if nothing else arrives first.
        QTimer wakeUp;
        wakeUp.setSingleShot(true);
        wakeUp.setTimerType(Qt::PreciseTimer);
        wakeUp.start(timeoutMs);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
};

TickSource*& current() {
    static TickSource* source = nullptr;
    return source;
}
} // namespace

TickSource& systemTickSource() {
    static SystemTickSource system;
    return system;
}

void setTickSource(TickSource* replacement) {
    current() = replacement;
}

quint32 GetTickCount() {
    return (current() ? *current() : systemTickSource()).tickCount();
}

void waitForEvents(int timeoutMs) {
    (current() ? *current() : systemTickSource()).waitForEvents(timeoutMs);
}

} // namespace platform
