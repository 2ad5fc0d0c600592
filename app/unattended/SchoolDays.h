#pragma once

#include "app/calendar/DaySpan.h"
#include "platform/com/Result.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace belvor {

class SettingsFile;

// Which days are school days: every day but the weekend days and the
// holidays. Read from the settings file's [school] section:
//
//     [school]
//     weekend = friday, saturday
//     holidays = 2026-12-24, 2026-12-30..2027-01-02, h*-12-09..h*-12-13
//
// A range includes both ends and may cross a year's end; Hijri days (one
// year's, or every year's with h*) are read through the school's Hijri
// calendar (calendar::DaySpan).
class SchoolDays {
public:
    enum class Kind { SchoolDay, Weekend, Holiday };

    struct Range {
        QDate first;
        QDate last;
        bool operator==(const Range&) const = default;
    };

    // Friday and Saturday off, no holidays.
    SchoolDays();

    // The [school] section of `settings`. A value it cannot read adds a
    // problem naming its line and leaves that part at its default.
    static SchoolDays from(SettingsFile& settings);

    Kind kind(const QDate& date) const;
    bool isSchoolDay(const QDate& date) const { return kind(date) == Kind::SchoolDay; }

    // Days of the week as QDate numbers them, Monday 1 to Sunday 7.
    const QSet<int>& weekend() const { return weekend_; }
    void setWeekend(QSet<int> days) { weekend_ = std::move(days); }
    const QList<Range>& holidays() const { return holidays_; }
    void setHolidays(QList<Range> holidays) { holidays_ = std::move(holidays); }
    // Holidays written as Hijri days, and the calendar that reads them.
    const QList<calendar::DaySpan>& hijriHolidays() const { return hijriHolidays_; }
    void setHijriHolidays(QList<calendar::DaySpan> spans) { hijriHolidays_ = std::move(spans); }
    void setHijri(calendar::Hijri hijri) { hijri_ = hijri; }
    const calendar::Hijri& hijri() const { return hijri_; }
    // What makes a day not a school day, as the file writes it: the weekend
    // day's name ("friday") or the holiday ("2026-12-30..2027-01-02",
    // "h*-12-09..h*-12-13"); nothing on a school day.
    QString ruleOf(const QDate& date) const;

    // "friday, saturday" → {5, 6}; an unknown name is
    // com::errc::InvalidPropertyValue, and nothing is taken.
    static platform::com::Result<QSet<int>> parseWeekend(const QString& text);

    // What a holidays line gave: the good items, and what is wrong with each
    // bad one, which leaves out only itself.
    struct Holidays {
        QList<Range> ranges;
        QList<calendar::DaySpan> hijri;
        QStringList problems;
    };
    // "2026-12-24, 2026-12-30..2027-01-02": a problem for each bad date or
    // range that ends before it starts.
    static Holidays parseHolidays(const QString& text);

private:
    QSet<int> weekend_;
    QList<Range> holidays_;
    QList<calendar::DaySpan> hijriHolidays_;
    calendar::Hijri hijri_;
};

} // namespace belvor
