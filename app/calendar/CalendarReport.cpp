/*
 * Writes calendar rows in two forms, keeping their order. The tab-separated form has one line per
 * row, with ISO dates and fixed English words; the readable form has two lines per row, with
 * Arabic captions and dates worded by the given locale. An empty list gives an empty string in
 * both.
 */
#include "app/calendar/CalendarReport.h"

#include "app/CommandLine.h"

namespace belvor::calendar {

namespace {
const QChar kRightToLeftIsolate(0x2067);
const QChar kPopIsolate(0x2069);

QString rightToLeft(const QString& text) {
    // The closing mark keeps the right-to-left run from drawing in what follows, such as the rule
    // in brackets or a time.
    return kRightToLeftIsolate + text + kPopIsolate;
}

// These words are values of the tab-separated form, so they stay the same in every locale.
QString dayWord(CalendarRow::Day day) {
    switch (day) {
    case CalendarRow::Day::School:
        return QStringLiteral("school");
    case CalendarRow::Day::Weekend:
        return QStringLiteral("weekend");
    case CalendarRow::Day::Holiday:
        return QStringLiteral("holiday");
    }
    return {};
}

QString dayCaption(CalendarRow::Day day) {
    switch (day) {
    case CalendarRow::Day::School:
        return QStringLiteral("يوم دراسي");
    case CalendarRow::Day::Weekend:
        return QStringLiteral("عطلة نهاية الأسبوع");
    case CalendarRow::Day::Holiday:
        return QStringLiteral("إجازة");
    }
    return {};
}
} // namespace

QString calendarTsv(const QList<CalendarRow>& rows) {
    QString out;
    for (const CalendarRow& row : rows) {
        QStringList names;
        for (Timetable timetable : row.timetables)
            names << timetableOption(timetable);
        // A missing Hijri date or noon leaves its field empty instead of dropping it, so a line
        // has six fields and the columns never shift. Two timetables share one field, with a comma
        // between them.
        out += QStringList{row.date.toString(Qt::ISODate),
                           row.hijri ? Hijri::written(*row.hijri) : QString(),
                           dayWord(row.day),
                           row.rule,
                           names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1Char(',')),
                           row.noon ? row.noon->toString(QStringLiteral("HH:mm")) : QString()}
                   .join(QLatin1Char('\t')) +
               QLatin1Char('\n');
    }
    return out;
}

QString calendarText(const QList<CalendarRow>& rows, const QLocale& locale) {
    QString out;
    for (const CalendarRow& row : rows) {
        QStringList captions;
        // Each caption is isolated by itself, so the plus sign that joins two of them stays
        // between them.
        for (Timetable timetable : row.timetables)
            captions << rightToLeft(bells::text(bells::info(timetable).caption));
        if (captions.isEmpty())
            captions << rightToLeft(QStringLiteral("بلا أجراس"));
        // With no Hijri date the line ends in the two spaces after the date.
        out += QStringLiteral("%1  %2\n")
                   .arg(locale.toString(row.date, QLocale::LongFormat),
                        row.hijri ? rightToLeft(Hijri::words(*row.hijri, locale)) : QString());
        out += QStringLiteral("  %1 (%2)  %3")
                   .arg(rightToLeft(dayCaption(row.day)), row.rule, captions.join(QStringLiteral(" + ")));
        // Noon continues the row's second line, which is why the line break is added only after
        // it.
        if (row.noon)
            out += QStringLiteral("  %1 %2").arg(rightToLeft(QStringLiteral("صلاة الظهر")),
                                                 locale.toString(*row.noon, QStringLiteral("HH:mm")));
        out += QLatin1Char('\n');
    }
    return out;
}

} // namespace belvor::calendar
