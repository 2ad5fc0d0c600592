/*
 * Works out what single days come to and lays a run of them out as calendar rows. The kind of day
 * is settled first, and the timetable rules are asked only about a school day. The rows are built
 * from that same plan, one date at a time, so a printed calendar shows what planDay answers for
 * the same settings.
 */
#include "app/unattended/DayPlan.h"

#include "app/calendar/SunTransit.h"

namespace belvor {

DayPlan planDay(const QDate& date, const SchoolDays& days, const calendar::TimetableRules& rules,
                const QList<Timetable>& arm) {
    const SchoolDays::Kind kind = days.kind(date);
    if (kind != SchoolDays::Kind::SchoolDay)
        return {kind, {{}, days.ruleOf(date)}};
    // The rules read Hijri days through the calendar SchoolDays holds, so they agree with the
    // Hijri holidays.
    return {kind, rules.choose(date, days.hijri(), arm)};
}

QList<calendar::CalendarRow> calendarRows(const QDate& first, int count, const SchoolDays& days,
                                          const calendar::CalendarSettings& settings,
                                          const QList<Timetable>& arm, const QTimeZone& zone) {
    QList<calendar::CalendarRow> rows;
    for (int i = 0; i < count; ++i) {
        const QDate date = first.addDays(i);
        const DayPlan plan = planDay(date, days, settings.rules, arm);
        // hijri and noon keep their defaults when the conversion fails or the settings name no
        // place.
        calendar::CalendarRow row;
        row.date = date;
        if (const platform::com::Result<calendar::HijriDate> hijri = days.hijri().of(date))
            row.hijri = hijri.value();
        row.day = plan.kind == SchoolDays::Kind::SchoolDay ? calendar::CalendarRow::Day::School
                  : plan.kind == SchoolDays::Kind::Weekend ? calendar::CalendarRow::Day::Weekend
                                                           : calendar::CalendarRow::Day::Holiday;
        row.rule = plan.choice.rule;
        row.timetables = plan.choice.timetables;
        if (settings.place)
            row.noon =
                calendar::noonPrayer(settings.place->longitude, settings.place->noonMinutes, date, zone);
        rows.append(row);
    }
    return rows;
}

} // namespace belvor
