#pragma once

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
//     holidays = 2026-12-24, 2026-12-30..2027-01-02
//
// A range includes both ends and may cross a year's end.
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

    // "friday, saturday" → {5, 6}; an unknown name is
    // com::errc::InvalidPropertyValue, and nothing is taken.
    static platform::com::Result<QSet<int>> parseWeekend(const QString& text);

    // What a holidays line gave: the good items, and what is wrong with each
    // bad one, which leaves out only itself.
    struct Holidays {
        QList<Range> ranges;
        QStringList problems;
    };
    // "2026-12-24, 2026-12-30..2027-01-02": a problem for each bad date or
    // range that ends before it starts.
    static Holidays parseHolidays(const QString& text);

private:
    QSet<int> weekend_;
    QList<Range> holidays_;
};

} // namespace belvor
