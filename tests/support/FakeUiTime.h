#pragma once

#include "platform/toolkit/UiTimer.h"
#include "tests/support/ScopedSeam.h"

namespace belvor::test {

// Time for the UI timers that moves only when the test moves it; the pass
// the system timer would make is UiTimer::runPass().
struct FakeUiTime {
    using Clock = platform::UiTimer::Clock;
    Clock::time_point at = Clock::now();
    void advance(Clock::duration by) { at += by; }

private:
    ScopedSeam<std::function<Clock::time_point()>> seam_{platform::setUiTimerClock, [this] { return at; }};
};

} // namespace belvor::test
