/*
 * Turns the [school] settings into a set of weekend days, date ranges and Hijri spans, and answers
 * from them whether a date is a school day and, if not, why. Reading starts from the defaults and
 * lays each entry over them; what cannot be parsed is reported back to the settings with its line,
 * and the rest is still read. Hijri spans are matched against the calendar given by setHijri, so
 * that has to be set before dates are asked about.
 */
#include "app/unattended/SchoolDays.h"

#include "app/settings/SettingsFile.h"

#include <QStringList>

namespace belvor {

namespace {
// In the order of QDate::dayOfWeek less one: friday is at index 4, its day number is 5.
constexpr const char* kDayNames[7] = {"monday", "tuesday",  "wednesday", "thursday",
                                      "friday", "saturday", "sunday"};

QDate isoDate(const QString& text) {
    // Only the full form: "2026-9-1" is more likely a typing slip than a date.
    if (text.size() != 10)
        return {};
    return QDate::fromString(text, Qt::ISODate);
}
} // namespace

SchoolDays::SchoolDays() : weekend_{Qt::Friday, Qt::Saturday} {}

SchoolDays::Kind SchoolDays::kind(const QDate& date) const {
    // A holiday on a weekend day is still a weekend day: the reason it is
    // silent does not change.
    if (weekend_.contains(date.dayOfWeek()))
        return Kind::Weekend;
    return ruleOf(date).isEmpty() ? Kind::SchoolDay : Kind::Holiday;
}

// The first match wins: weekend day, then date ranges, then Hijri spans, each list in its own
// order. kind() takes an empty answer to mean a school day, so a holiday of either sort has to
// return some text here.
QString SchoolDays::ruleOf(const QDate& date) const {
    if (weekend_.contains(date.dayOfWeek()))
        return QLatin1String(kDayNames[date.dayOfWeek() - 1]);
    for (const Range& range : holidays_)
        if (range.first <= date && date <= range.last)
            return range.first == range.last ? range.first.toString(Qt::ISODate)
                                             : range.first.toString(Qt::ISODate) + QStringLiteral("..") +
                                                   range.last.toString(Qt::ISODate);
    for (const calendar::DaySpan& span : hijriHolidays_)
        if (span.contains(date, hijri_))
            return span.written;
    return {};
}

platform::com::Result<QSet<int>> SchoolDays::parseWeekend(const QString& text) {
    QSet<int> found;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed().toLower();
        // Day numbers start at 1, so 0 is free to mean that no name matched.
        int day = 0;
        for (int d = 0; d < 7; ++d)
            if (name == QLatin1String(kDayNames[d]))
                day = d + 1;
        if (day == 0)
            return platform::com::Error{
                platform::com::errc::InvalidPropertyValue,
                QStringLiteral("\"%1\" is not a day of the week (monday ... sunday)").arg(part.trimmed())};
        found.insert(day);
    }
    return found;
}

SchoolDays::Holidays SchoolDays::parseHolidays(const QString& text) {
    Holidays found;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString item = part.trimmed();
        // Hijri items are taken whole before the split below, since a range such as
        // h*-12-09..h*-12-13 holds the same two dots.
        if (item.startsWith(QLatin1Char('h'))) {
            if (platform::com::Result<calendar::DaySpan> span = calendar::DaySpan::parse(item))
                found.hijri.append(std::move(span).value());
            else
                found.problems.append(span.error().description);
            continue;
        }
        const QStringList ends = item.split(QStringLiteral(".."));
        const QDate first = isoDate(ends.first().trimmed());
        // A single date is a range of one day: 2026-12-24 becomes first and last alike. Three or
        // more parts are refused below.
        const QDate last = ends.size() == 2 ? isoDate(ends.last().trimmed()) : first;
        if (ends.size() > 2 || !first.isValid() || !last.isValid())
            found.problems.append(QStringLiteral("\"%1\" is not a date like 2026-12-24 or a range like "
                                                 "2026-12-30..2027-01-02")
                                      .arg(item));
        else if (last < first)
            found.problems.append(QStringLiteral("the range \"%1\" ends before it starts").arg(item));
        else
            found.ranges.append({first, last});
    }
    return found;
}

SchoolDays SchoolDays::from(SettingsFile& settings) {
    SchoolDays days;
    const QString section = QStringLiteral("school");
    for (const SettingsFile::Entry& entry : settings.section(section)) {
        if (entry.key == QLatin1String("weekend")) {
            // A later readable weekend line replaces the earlier one, while holidays lines add up.
            if (platform::com::Result<QSet<int>> weekend = parseWeekend(entry.value))
                days.setWeekend(std::move(weekend).value());
            else
                settings.addProblem(entry.line, weekend.error().description +
                                                    QStringLiteral("; the weekend stays friday, saturday"));
        } else if (entry.key == QLatin1String("holidays")) {
            // Holidays may be spread over lines; a bad item leaves out only itself.
            const Holidays read = parseHolidays(entry.value);
            // The setters replace the whole list, so what earlier lines gave is joined in front.
            days.setHolidays(days.holidays() + read.ranges);
            days.setHijriHolidays(days.hijriHolidays() + read.hijri);
            for (const QString& problem : read.problems)
                settings.addProblem(entry.line, problem + QStringLiteral("; it is not taken as a holiday"));
        } else {
            settings.addProblem(entry.line, QStringLiteral("[school] has no setting \"%1\"").arg(entry.key));
        }
    }
    return days;
}

} // namespace belvor
