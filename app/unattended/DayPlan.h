#pragma once

#include "app/calendar/CalendarReport.h"
#include "app/calendar/CalendarSettings.h"
#include "app/unattended/SchoolDays.h"

#include <QDate>
#include <QList>

namespace belvor {

// What a day comes to: a school day and the timetables its rule chooses, or
// a day off and the weekend day or holiday that makes it one (no timetable).
struct DayPlan {
    SchoolDays::Kind kind = SchoolDays::Kind::SchoolDay;
    calendar::DayChoice choice;
};
DayPlan planDay(const QDate& date, const SchoolDays& days, const calendar::TimetableRules& rules,
                const QList<Timetable>& arm);

// `count` days from `first`, as --calendar shows them: with `arm`, what
// --arm gives where no rule of the settings chooses.
QList<calendar::CalendarRow> calendarRows(const QDate& first, int count, const SchoolDays& days,
                                          const calendar::CalendarSettings& settings,
                                          const QList<Timetable>& arm, const QTimeZone& zone);

} // namespace belvor
