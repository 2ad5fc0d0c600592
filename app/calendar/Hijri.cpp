/*
 * Shifts the Umm al-Qura table by offset_ days and writes Hijri dates as text. of moves the
 * Gregorian day before it looks in the table, and day moves the table's answer the other way, so
 * the two undo each other and their signs have to stay opposite.
 */
#include "app/calendar/Hijri.h"

namespace belvor::calendar {

platform::com::Result<HijriDate> Hijri::of(const QDate& date) const {
    return platform::calendar::toHijri(date.addDays(offset_));
}

platform::com::Result<QDate> Hijri::day(const HijriDate& date) const {
    platform::com::Result<QDate> table = platform::calendar::fromHijri(date);
    if (!table)
        return table.error();
    // With offset -1, a month the table starts on day D starts on D + 1 here, and of(D + 1) looks
    // up D and gives the same Hijri date.
    return table.value().addDays(-offset_);
}

QString Hijri::written(const HijriDate& date) {
    return QStringLiteral("h%1-%2-%3")
        .arg(date.year, 4, 10, QLatin1Char('0'))
        .arg(date.month, 2, 10, QLatin1Char('0'))
        .arg(date.day, 2, 10, QLatin1Char('0'));
}

QString Hijri::monthName(int month) {
    static const char16_t* const names[12] = {u"محرم",         u"صفر",          u"ربيع الأول", u"ربيع الآخر",
                                              u"جمادى الأولى", u"جمادى الآخرة", u"رجب",        u"شعبان",
                                              u"رمضان",        u"شوال",         u"ذو القعدة",  u"ذو الحجة"};
    return month >= 1 && month <= 12 ? QString::fromUtf16(names[month - 1]) : QString();
}

QString Hijri::words(const HijriDate& date, const QLocale& locale) {
    // The locale may group the year's digits, as in "1,448"; the separator is taken out so that it
    // reads as a year.
    return QStringLiteral("%1 %2 %3 هـ")
        .arg(locale.toString(date.day), monthName(date.month),
             locale.toString(date.year).remove(locale.groupSeparator()));
}

QString hijriBeside(const QDate& date, const Hijri& hijri, const QLocale& locale) {
    const platform::com::Result<HijriDate> found = hijri.of(date);
    // Kept right to left inside a left-to-right line.
    return found ? QChar(0x2067) + Hijri::words(found.value(), locale) + QChar(0x2069) : QString();
}

} // namespace belvor::calendar
