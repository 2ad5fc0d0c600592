#pragma once

#include "app/calendar/Hijri.h"
#include "app/calendar/TimetableRules.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QTime>
#include <optional>

namespace belvor::calendar {

// One day as `belvor --calendar` shows it.
struct CalendarRow {
    enum class Day { School, Weekend, Holiday };
    QDate date;
    std::optional<HijriDate> hijri;
    Day day = Day::School;
    // The weekend day or holiday that makes it not a school day, as written;
    // on a school day, the rule that chose the timetables.
    QString rule;
    QList<Timetable> timetables; // none on a day off, or by a rule of none
    std::optional<QTime> noon;   // with a place only
};

// The days for people: a line each, the dates and captions in `locale`, each
// Arabic caption kept right to left inside the line as the journal's report
// does.
QString calendarText(const QList<CalendarRow>& rows, const QLocale& locale);
// The days for scripts: a line each, tab-separated, no heading:
// 2027-02-08  h1448-09-01  school|weekend|holiday  rule  timetables|none  HH:MM
QString calendarTsv(const QList<CalendarRow>& rows);

} // namespace belvor::calendar
