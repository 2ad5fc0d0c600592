#pragma once

#include "platform/kernel/Clock.h"

#include <utility>

namespace belvor::test {

// A clock that shows whatever time it was last set to.
class FakeClock : public platform::Clock {
public:
    explicit FakeClock(QDateTime at = QDateTime(QDate(2026, 9, 1), QTime(7, 0))) : at_(std::move(at)) {}
    QDateTime now() const override { return at_; }
    void set(const QDateTime& at) { at_ = at; }
    void setTime(const QTime& time) { at_.setTime(time); }
    void advance(qint64 ms) { at_ = at_.addMSecs(ms); }

private:
    QDateTime at_;
};

} // namespace belvor::test
