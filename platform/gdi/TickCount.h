#pragma once

#include <QtGlobal>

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

// Seam: puts `replacement` in place of the system's source; nullptr puts the
// system's own back. The caller keeps ownership.
void setTickSource(TickSource* replacement);

} // namespace platform
