#pragma once

#include "app/bells/BellTable.h"
#include "app/calendar/DaySpan.h"
#include "app/calendar/Hijri.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace belvor {
class SettingsFile;
}

namespace belvor::calendar {

// The timetables armed on a day, and the rule that chose them as the file
// writes it ("ramadan", "thursday", "2027-01-10..2027-01-21"), or "arm" when
// the command line's --arm chose. No timetable: a day with no bells ("none").
struct DayChoice {
    QList<Timetable> timetables;
    QString rule;
    bool operator==(const DayChoice&) const = default;
};

// Which timetables ring on a school day, from the settings file's
// [timetables] section:
//
//     [timetables]
//     default = with-five-minutes
//     thursday = without-five-minutes
//     ramadan = without-five-minutes
//     2027-01-10..2027-01-21 = without-five-minutes
//     h*-12-08 = none
//
// The most specific rule that holds the day wins: a day or range (the
// shorter, then the earlier line), then a Hijri month (by name, or h*-09),
// then a weekday, then the default. Without any, the command line decides.
class TimetableRules {
public:
    // The [timetables] section of `settings`; a line it cannot use adds a
    // problem naming it, and is not taken.
    static TimetableRules from(SettingsFile& settings);

    // Whether the file gave any rule: without one, --arm decides as before.
    bool isSet() const { return count_ > 0; }
    DayChoice choose(const QDate& date, const Hijri& hijri, const QList<Timetable>& arm) const;

    // The month's key: "muharram" ... "ramadan" ... "dhu-al-hijjah", 1 to 12.
    static QString monthKey(int month);

private:
    struct Rule {
        QString key;
        QList<Timetable> timetables;
        int line = 0;
    };
    std::optional<Rule> default_;
    std::array<std::optional<Rule>, 7> weekdays_;
    std::array<std::optional<Rule>, 12> months_;
    QList<std::pair<DaySpan, Rule>> spans_;
    int count_ = 0;
};

} // namespace belvor::calendar
