#pragma once

#include "app/calendar/CalendarSettings.h"

#include <QDate>
#include <QObject>
#include <QTimeZone>

#include <functional>

namespace platform {
class UiTimer;
}

namespace belvor {
class BellCore;
class Journal;
} // namespace belvor

namespace belvor::calendar {

// Bell 12 at the noon prayer of each day: at the start and whenever a new day
// is seen (the day is looked at once a minute, in step with the checks, so a
// wake or a clock set across midnight is seen at the next look), the bell's
// time becomes that day's noon prayer at the place, through the bells' core;
// its field shows it and the store takes it. A time typed by hand stands
// until the next day. Every computer of a shared timetable computes the same
// time, and a field that has it already is not written again; a time for
// bell 12 from the server (another computer's, or one stored before the
// place was set) does not replace the day's, so that it is not sent back and
// forth. Goes with the bells' core.
class NoonBell : public QObject {
    Q_OBJECT
public:
    static constexpr int kBell = 12;

    // Whether the time bell 12 shows was typed by hand on that day before
    // this start (the program was started again since): it stands then too.
    using TypedEarlier = std::function<bool(const QDate& day, const QString& shown)>;

    // `journal` may be null: nothing is recorded then.
    NoonBell(BellCore* bells, Place place, Journal* journal,
             const QTimeZone& zone = QTimeZone::systemTimeZone(), TypedEarlier typedEarlier = {});

    // What the minute timer does; public for tests.
    void look();
    platform::UiTimer* minuteTimer() const { return minute_; }

private:
    void set(const QString& why);
    // The bell's time came from elsewhere: the day's stands, unless typed here.
    void shownElsewhere(int bell);

    BellCore* bells_;
    Place place_;
    Journal* journal_;
    QTimeZone zone_;
    TypedEarlier typedEarlier_;
    QDate day_;
    QString noon_;
    bool typed_ = false; // this day's time was typed by hand here
    platform::UiTimer* minute_;
};

// Bell 12 of `bells` follows the noon prayer when the program's settings
// set a place (programCalendar()); nothing otherwise.
void followNoonPrayer(BellCore* bells);

} // namespace belvor::calendar
