#pragma once

#include <QtGlobal>
#include <functional>

namespace platform {

// Milliseconds since the system started, as a 32-bit count that wraps to 0
// after 2^32 ms (about 49.7 days): compare two readings by their unsigned
// difference, never by their order.
quint32 GetTickCount();

// For a handler that lets events run while it works: processes every pending
// event once; when none is pending, first waits for one, but no longer than
// `timeoutMs` (0 or less: never waits).
void waitForEvents(int timeoutMs);

// The counter and the wait go through one seam together, so that a test that
// moves the counter by hand never waits in real time.
class TickSource {
public:
    virtual ~TickSource() = default;
    virtual quint32 tickCount() = 0;
    virtual void waitForEvents(int timeoutMs) = 0;
};

// The system's counter and real waiting.
TickSource& systemTickSource();

// Puts `replacement` in place of the system's source; nullptr restores it. The
// caller keeps ownership.
void setTickSource(TickSource* replacement);

// A counter for tests that shows whatever it was set to. Its wait never
// blocks: it runs the test's step (by default: the counter moves on by the
// timeout, as if nothing arrived sooner), then processes pending events once.
class FakeTickSource : public TickSource {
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

} // namespace platform
