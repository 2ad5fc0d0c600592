#pragma once

#include "platform/toolkit/UiTimer.h"

namespace belvor::test {

// Time for the UI timers that moves only when the test moves it; the pass
// the system timer would make is uiTimerSeam::runPass().
struct FakeUiTime {
    using Clock = platform::uiTimerSeam::Clock;
    Clock::time_point at = Clock::now();
    FakeUiTime() {
        platform::uiTimerSeam::setNow([this] { return at; });
    }
    ~FakeUiTime() { platform::uiTimerSeam::setNow({}); }
    FakeUiTime(const FakeUiTime&) = delete;
    FakeUiTime& operator=(const FakeUiTime&) = delete;
    void advance(Clock::duration by) { at += by; }
};

} // namespace belvor::test
