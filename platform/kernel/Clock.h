#pragma once

#include <QDateTime>

namespace platform {

// The local clock, behind a seam: the program reads the time of day only
// through here, so tests can put a clock of their own in its place.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

// The clock in use: the system's local clock unless a test set another.
const Clock& clock();

// Seam: puts `replacement` in place of the system clock; nullptr puts the
// system's own back. The caller keeps ownership.
void setClock(const Clock* replacement);

} // namespace platform
