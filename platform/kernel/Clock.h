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

// Puts `replacement` in place of the system clock; nullptr restores it. The
// caller keeps ownership.
void setClock(const Clock* replacement);

// A clock for tests that shows whatever time it was last set to.
class FakeClock : public Clock {
public:
    explicit FakeClock(QDateTime at = QDateTime(QDate(2026, 9, 1), QTime(7, 0))) : at_(std::move(at)) {}
    QDateTime now() const override { return at_; }
    void set(const QDateTime& at) { at_ = at; }
    void setTime(const QTime& time) { at_.setTime(time); }
    void advance(qint64 ms) { at_ = at_.addMSecs(ms); }

private:
    QDateTime at_;
};

} // namespace platform
