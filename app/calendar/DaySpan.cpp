/*
 * Reads a day or a range into a DaySpan and answers whether it holds a date and how long it is.
 * parse reads both ends with the same function and then compares them, so a span it returns has
 * two ends of one kind, and that kind tells which pair of dates is filled. Hijri ends stay Hijri
 * dates, and the school's calendar comes in as an argument with each question. Text that cannot be
 * read comes back as an Error worded for the user.
 */
#include "app/calendar/DaySpan.h"

#include <QRegularExpression>

namespace belvor::calendar {

namespace {
using platform::com::Error;
using platform::com::Result;
namespace errc = platform::com::errc;

constexpr int kHijriYearDays = 354;

struct End {
    DaySpan::Kind kind;
    QDate gregorian;
    HijriDate hijri;
};

Error notADay(const QString& text) {
    return {errc::InvalidPropertyValue,
            QStringLiteral("\"%1\" is not a day like 2026-12-24, h1448-10-01 or h*-12-10").arg(text)};
}

Result<End> parseEnd(const QString& text) {
    if (text.startsWith(QLatin1Char('h'))) {
        static const QRegularExpression form(QStringLiteral("^h(\\d{4}|\\*)-(\\d{2})-(\\d{2})$"));
        const QRegularExpressionMatch match = form.match(text);
        if (!match.hasMatch())
            return notADay(text);
        const bool everyYear = match.captured(1) == QLatin1String("*");
        const HijriDate date{everyYear ? 0 : match.captured(1).toInt(), match.captured(2).toInt(),
                             match.captured(3).toInt()};
        // Day 30 passes for each month here, because in a span of every year the same month may
        // have 29 days in one year and 30 in another. A date of one year goes on to the table,
        // which knows that month's real length.
        if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 30)
            return Error{errc::InvalidPropertyValue,
                         QStringLiteral("\"%1\" does not exist in the Hijri calendar").arg(text)};
        // The table is asked directly: the school's offset moves a Hijri date to another Gregorian
        // day but does not change which Hijri dates exist.
        if (!everyYear && !platform::calendar::fromHijri(date))
            return Error{errc::InvalidPropertyValue,
                         QStringLiteral("\"%1\" does not exist in the Umm al-Qura calendar").arg(text)};
        return End{everyYear ? DaySpan::Kind::HijriEveryYear : DaySpan::Kind::Hijri, {}, date};
    }
    // Only the full form: "2026-9-1" is more likely a typing slip than a date.
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!form.match(text).hasMatch())
        return notADay(text);
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        return Error{errc::InvalidPropertyValue, QStringLiteral("\"%1\" does not exist").arg(text)};
    return End{DaySpan::Kind::Gregorian, date, {}};
}

// Month and day, for spans of every year.
int monthDay(const HijriDate& date) {
    // 12-09 becomes 1209 and 01-02 becomes 102. The numbers keep the order of the days but not
    // their distance, so they serve for comparing only.
    return date.month * 100 + date.day;
}
} // namespace

Result<DaySpan> DaySpan::parse(const QString& text) {
    const QString item = text.trimmed();
    // Empty text still gives one empty part, and "2026-12-30.." an empty second one; parseEnd
    // refuses both.
    const QStringList ends = item.split(QStringLiteral(".."));
    if (ends.size() > 2)
        return notADay(item);
    Result<End> first = parseEnd(ends.first().trimmed());
    if (!first)
        return first.error();
    // A single day is its own last day, so contains and length need no case for it.
    Result<End> last = ends.size() == 2 ? parseEnd(ends.last().trimmed()) : first;
    if (!last)
        return last.error();
    if (first->kind != last->kind)
        return Error{errc::InvalidPropertyValue,
                     QStringLiteral("the range \"%1\" mixes Gregorian days, Hijri days of one year and of "
                                    "every year")
                         .arg(item)};
    DaySpan span{first->kind, first->gregorian, last->gregorian, first->hijri, last->hijri, item};
    // A range of every year may run over the year's end (h*-12-29..h*-01-02).
    const bool backwards = (span.kind == Kind::Gregorian && span.last < span.first) ||
                           (span.kind == Kind::Hijri && span.hijriLast < span.hijriFirst);
    if (backwards)
        return Error{errc::InvalidPropertyValue,
                     QStringLiteral("the range \"%1\" ends before it starts").arg(item)};
    return span;
}

bool DaySpan::contains(const QDate& date, const Hijri& hijri) const {
    if (kind == Kind::Gregorian)
        return first <= date && date <= last;
    const Result<HijriDate> day = hijri.of(date);
    if (!day)
        return false;
    if (kind == Kind::Hijri)
        return hijriFirst <= day.value() && day.value() <= hijriLast;
    const int at = monthDay(day.value());
    const int from = monthDay(hijriFirst);
    const int to = monthDay(hijriLast);
    // When from is after to, the span runs over the year's end: with 1229 to 102, day 1230 passes
    // the first test and 101 the second, while 615 passes neither.
    return from <= to ? (from <= at && at <= to) : (at >= from || at <= to);
}

qint64 DaySpan::length(const Hijri& hijri) const {
    if (kind == Kind::Gregorian)
        return first.daysTo(last) + 1;
    if (kind == Kind::Hijri) {
        const Result<QDate> from = hijri.day(hijriFirst);
        const Result<QDate> to = hijri.day(hijriLast);
        // Both ends move by the same offset, so it cancels out of the length.
        return from && to ? from->daysTo(*to) + 1 : 1;
    }
    // Months of 29 or 30 days: near enough to weigh one range against another.
    const int days = (hijriLast.month - hijriFirst.month) * 30 + hijriLast.day - hijriFirst.day;
    return (days + kHijriYearDays) % kHijriYearDays + 1;
}

} // namespace belvor::calendar
