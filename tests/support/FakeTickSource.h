#pragma once

#include "platform/gdi/TickCount.h"

#include <functional>

namespace belvor::test {

// A counter that shows whatever it was set to. Its wait never blocks: it runs
// the test's step (by default: the counter moves on by the timeout, as if
// nothing arrived sooner), then processes pending events once.
class FakeTickSource : public platform::TickSource {
public:
    using Step = std::function<void(int timeoutMs)>;

    explicit FakeTickSource(quint32 start = 5'000'000) : now_(start) {}

    quint32 tickCount() override { return now_; }
    void waitForEvents(int timeoutMs) override;

    void set(quint32 now) { now_ = now; }
    void advance(quint32 ms) { now_ += ms; } // wraps as the real one does
    void onWait(Step step) { step_ = std::move(step); }
    int waits() const { return waits_; }

private:
    quint32 now_;
    Step step_;
    int waits_ = 0;
};

} // namespace belvor::test
