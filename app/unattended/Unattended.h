#pragma once

#include "app/bells/BellTable.h"
#include "app/calendar/TimetableRules.h"
#include "app/unattended/DayArming.h"

#include <QList>
#include <QObject>

namespace platform {
class UiTimer;
}

namespace belvor {

class BellCore;

// The unattended bells: the program started armed, as if the schedule window
// had been opened, each timetable's option chosen and Run pressed, and armed
// again at the start of every school day. The day is looked at once a minute,
// on a timer in step with the checks so that both wake together; a wake from
// sleep or a clock set across midnight is seen at the next look, and a bell
// whose minute has passed by then does not ring late, since a check only
// ever rings in its own minute. On a weekend day or a holiday the checks are
// disarmed, so that a bell left armed from the day before stays silent. Goes
// with the bells' core, and so with the schedule window. While it lives, what
// the schedule window would say in a message box is journalled and shown as a
// desktop notification instead: nobody is there to click. With rules of the
// settings file ([timetables]), each school day arms the timetables its rule
// chooses, disarms the others, and the journal names the rule.
class Unattended : public QObject {
    Q_OBJECT
public:
    // Loads the schedule window and runs each timetable, as Run does; returns
    // nullptr when the window could not be made.
    static Unattended* start(const QList<Timetable>& timetables, SchoolDays days,
                             calendar::TimetableRules rules = {});

    Unattended(BellCore* bells, QList<Timetable> timetables, SchoolDays days,
               calendar::TimetableRules rules = {});
    ~Unattended() override;
    Unattended(const Unattended&) = delete;
    Unattended& operator=(const Unattended&) = delete;

    // What the minute timer does; public for tests.
    void look();
    platform::UiTimer* minuteTimer() const { return minute_; }

    // The timetables every watch that lives arms each school day.
    static QList<Timetable> watched();

private:
    void apply(DayArming::Action action, const QDate& today);
    // A school day under rules: arms what the day's rule chooses and
    // disarms the rest; `starting` when Run has just armed the --arm ones.
    void choose(const QDate& today, bool starting);

    BellCore* bells_;
    QList<Timetable> timetables_;
    DayArming days_;
    calendar::TimetableRules rules_;
    // What the rules chose last, so that the next day disarms it if need be.
    QList<Timetable> chosen_;
    platform::UiTimer* minute_;
};

} // namespace belvor
