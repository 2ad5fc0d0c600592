#pragma once

#include "app/unattended/SchoolDays.h"

#include <QDate>
#include <QSet>

namespace belvor {

// When the unattended bells start a new day: told the clock's date at start
// and at every look after, it answers once per calendar day what to do. A day
// is handled once in the program's life, so a clock set back across midnight
// and forward again, or a wake into a day already seen, does nothing the
// second time; a clock corrected from a wrong date to the right one arms the
// right day.
class DayArming {
public:
    enum class Action {
        None,    // the day was already handled
        Arm,     // a school day begins: arm the timetables again
        Silence, // a weekend day or a holiday begins: disarm them
    };

    explicit DayArming(SchoolDays days = {}) : days_(std::move(days)) {}

    // The day the program starts on, just armed as by Run: nothing to arm,
    // silenced unless it is a school day.
    Action start(const QDate& today);
    // Every later look at the clock.
    Action look(const QDate& today);

    const SchoolDays& schoolDays() const { return days_; }

private:
    Action decide(const QDate& today, Action onSchoolDay);

    SchoolDays days_;
    QSet<QDate> handled_;
};

} // namespace belvor
