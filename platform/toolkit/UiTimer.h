#pragma once

#include <QObject>

#include <chrono>
#include <functional>

namespace platform {

// A user-interface timer: an interval in milliseconds and an enabled switch.
// The first tick comes one interval after enabling; each later tick one
// interval after the previous tick was delivered, so ticks come no sooner
// than one interval apart and are not queued when late.
//
// All timers of the program wait on one system timer, armed for the earliest
// due tick; the ticks due when it fires are delivered in that one pass and
// their next ticks counted from it, so timers enabled together (the bell
// checks of a timetable) keep sharing one wake-up.
class UiTimer : public QObject {
    Q_OBJECT
public:
    // The largest interval the timer takes, as on the platform it stands for.
    static constexpr int kMaxInterval = 65535;
    // What the timers count by.
    using Clock = std::chrono::steady_clock;

    explicit UiTimer(QObject* parent = nullptr, const QString& name = {});
    ~UiTimer() override;

    int interval() const { return interval_; }
    // Refuses (returns false, changes nothing) an interval outside 0..65535.
    // An interval of 0 keeps the timer from ticking while it stays enabled.
    // A new interval counts from now.
    bool setInterval(int ms);

    bool isEnabled() const { return enabled_; }
    // Enabling an enabled timer leaves its phase as it is.
    void setEnabled(bool enabled);

    // Timers that must wake together though started at different moments
    // (the bell checks of two timetables, the day watch) tick in step: one
    // started while another in-step timer of the same interval waits takes
    // that one's phase, so its first tick comes with the other's next one,
    // up to one interval early. Off unless set; takes effect at the next
    // start.
    void setInStep(bool inStep) { inStep_ = inStep; }
    bool isInStep() const { return inStep_; }
    // Whether an in-step timer of `interval` started now would take the
    // phase of one already waiting.
    static bool inStepWaiting(int interval);

    // Delivers the ticks due by now, as the system timer does when it fires;
    // for a test that moves time itself (setUiTimerClock).
    static void runPass();
    // When the system timer is next to fire; Clock::time_point::max() when no
    // timer is waiting.
    static Clock::time_point nextWakeUp();

signals:
    void tick();

private:
    void restart();

    int interval_ = 0;
    bool enabled_ = false;
    bool inStep_ = false;
};

// Seam: the clock the timers count by, in place of the steady clock, so that
// a test moves time itself and makes the system timer's passes with
// UiTimer::runPass(). Empty puts the steady clock back.
void setUiTimerClock(std::function<UiTimer::Clock::time_point()> replacement);

} // namespace platform
