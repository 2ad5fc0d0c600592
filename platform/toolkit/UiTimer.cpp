#include "platform/toolkit/UiTimer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace platform {
namespace {
using Clock = UiTimer::Clock;

std::function<Clock::time_point()>& replacedNow() {
    static std::function<Clock::time_point()> now;
    return now;
}

Clock::time_point now() {
    return replacedNow() ? replacedNow()() : Clock::now();
}

// The one system timer the UI timers wait on, and when each enabled timer is
// next due.
class Wheel : public QObject {
public:
    struct Entry {
        UiTimer* timer;
        Clock::time_point due;
    };

    // Made with the application and gone with it, with its system timer.
    static Wheel& instance() {
        if (!wheel())
            wheel() = new Wheel(QCoreApplication::instance());
        return *wheel();
    }

    // Null before the first timer was enabled and after the application ended.
    static Wheel* existing() { return wheel(); }

    void schedule(UiTimer* timer, Clock::time_point due) {
        if (timer->isInStep())
            if (const Entry* step = inStepWith(timer->interval(), timer))
                due = step->due;
        if (Entry* entry = find(timer))
            entry->due = due;
        else
            entries_.push_back({timer, due});
        rearm();
    }

    void cancel(UiTimer* timer) {
        const auto gone = std::remove_if(entries_.begin(), entries_.end(),
                                         [timer](const Entry& e) { return e.timer == timer; });
        if (gone == entries_.end())
            return;
        entries_.erase(gone, entries_.end());
        rearm();
    }

    Clock::time_point nextWakeUp() const { return wakeAt_; }

    // A waiting in-step timer of `interval` other than `except`; all of them
    // share one due time.
    const Entry* inStepWith(int interval, const UiTimer* except = nullptr) const {
        const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
            return e.timer != except && e.timer->isInStep() && e.timer->interval() == interval;
        });
        return it == entries_.end() ? nullptr : &*it;
    }

    // Every timer due by now ticks, in the order the timers were enabled,
    // and its next tick is due one interval from now. The system timer is
    // armed again before the ticks go out, so that a handler running a loop
    // of its own does not hold up the others.
    void runPass() {
        const Clock::time_point passedAt = now();
        QList<std::pair<QPointer<UiTimer>, Clock::time_point>> ticking;
        for (Entry& entry : entries_) {
            if (entry.due > passedAt)
                continue;
            entry.due = passedAt + std::chrono::milliseconds(entry.timer->interval());
            ticking.append({entry.timer, entry.due});
        }
        rearm();
        for (const auto& [timer, next] : ticking) {
            // An earlier handler may have stopped or restarted this timer.
            const Entry* entry = timer ? find(timer.data()) : nullptr;
            if (entry && entry->due == next)
                emit timer->tick();
        }
    }

private:
    static QPointer<Wheel>& wheel() {
        static QPointer<Wheel> w;
        return w;
    }

    explicit Wheel(QObject* parent) : QObject(parent) {
        // Coarse timers may fire up to 5% early; a tick must never come
        // sooner than its interval.
        system_.setTimerType(Qt::PreciseTimer);
        system_.setSingleShot(true);
        system_.setObjectName(QStringLiteral("UiTimer wheel"));
        connect(&system_, &QTimer::timeout, this, [] { UiTimer::runPass(); });
    }

    void rearm() {
        Clock::time_point next = Clock::time_point::max();
        for (const Entry& entry : entries_)
            next = std::min(next, entry.due);
        if (next == Clock::time_point::max()) {
            system_.stop();
            wakeAt_ = next;
            return;
        }
        // Whole milliseconds, rounded up: the system timer fires no sooner.
        // Timers enabled one after another within that rounding are all due
        // when it fires.
        const Clock::time_point armedAt = now();
        const auto wait =
            std::chrono::ceil<std::chrono::milliseconds>(std::max(next - armedAt, Clock::duration{}));
        wakeAt_ = armedAt + wait;
        system_.start(wait);
    }

    QTimer system_;

    Entry* find(UiTimer* timer) {
        const auto it = std::find_if(entries_.begin(), entries_.end(),
                                     [timer](const Entry& e) { return e.timer == timer; });
        return it == entries_.end() ? nullptr : &*it;
    }

    // The enabled timers in the order they were enabled; a few dozen at most.
    std::vector<Entry> entries_;
    Clock::time_point wakeAt_ = Clock::time_point::max();
};
} // namespace

void setUiTimerClock(std::function<Clock::time_point()> replacement) {
    replacedNow() = std::move(replacement);
}

void UiTimer::runPass() {
    Wheel::instance().runPass();
}

Clock::time_point UiTimer::nextWakeUp() {
    return Wheel::instance().nextWakeUp();
}

UiTimer::UiTimer(QObject* parent, const QString& name) : QObject(parent) {
    setObjectName(name);
}

UiTimer::~UiTimer() {
    if (Wheel* wheel = Wheel::existing())
        wheel->cancel(this);
}

bool UiTimer::inStepWaiting(int interval) {
    const Wheel* wheel = Wheel::existing();
    return wheel != nullptr && wheel->inStepWith(interval) != nullptr;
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
        Wheel::instance().schedule(this, now() + std::chrono::milliseconds(interval_));
    else
        Wheel::instance().cancel(this);
}

} // namespace platform
