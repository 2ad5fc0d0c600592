/*
 * Converts between Gregorian days and Hijri dates by setting one side on an ICU calendar and
 * reading the other side back. Both directions borrow the same per-thread calendar, so each call
 * clears it before setting anything. ICU reports trouble through a status variable, which is
 * checked after the calls that use it and turned into an error.
 */
#include "platform/calendar/UmmAlQura.h"

#include <unicode/ucal.h>
#include <unicode/utypes.h>

#include <memory>

namespace platform::calendar {

namespace {
// The Julian day number of 1 January 1970, where ICU's milliseconds start.
constexpr qint64 kUnixEpochJulianDay = 2440588;
constexpr double kDayMs = 86400000.0;

struct Closer {
    void operator()(UCalendar* calendar) const { ucal_close(calendar); }
};
using Calendar = std::unique_ptr<UCalendar, Closer>;

com::Error icuError(const char* doing, UErrorCode code) {
    return {com::errc::InvalidPropertyValue,
            QStringLiteral("%1: %2").arg(QLatin1String(doing), QLatin1String(u_errorName(code)))};
}

// One calendar per thread, in UTC, strict about the days it is given: a day
// at noon UTC is the same day everywhere the table is read.
com::Result<UCalendar*> ummAlQura() {
    // Lives as long as its thread; callers get a borrowed pointer and must not close it. It is
    // filled only after a successful open, so a failed open is tried again on the next call.
    thread_local Calendar calendar;
    if (calendar)
        return calendar.get();
    UErrorCode status = U_ZERO_ERROR;
    static const UChar utc[] = {u'U', u'T', u'C', 0};
    Calendar opened(ucal_open(utc, -1, "en@calendar=islamic-umalqura", UCAL_DEFAULT, &status));
    if (U_FAILURE(status))
        return icuError("the Umm al-Qura calendar cannot be opened", status);
    // With leniency on, ICU would roll the 30th of a 29-day month into the next month instead of
    // reporting an error.
    ucal_setAttribute(opened.get(), UCAL_LENIENT, 0);
    calendar = std::move(opened);
    return calendar.get();
}
} // namespace

com::Result<HijriDate> toHijri(const QDate& date) {
    if (!date.isValid())
        return com::Error{com::errc::InvalidPropertyValue, QStringLiteral("not a date")};
    com::Result<UCalendar*> calendar = ummAlQura();
    if (!calendar)
        return calendar.error();
    UCalendar* cal = calendar.value();
    UErrorCode status = U_ZERO_ERROR;
    ucal_clear(cal);
    // The half day lands on noon: Julian day 2440588 gives 0.5 * 86400000 = 43200000 ms.
    ucal_setMillis(cal, (double(date.toJulianDay() - kUnixEpochJulianDay) + 0.5) * kDayMs, &status);
    // ICU counts months from 0, so 1 is added here and taken off again in fromHijri. Once status
    // holds a failure, later ICU calls leave it in place, so one check after the three reads is
    // enough.
    HijriDate hijri{ucal_get(cal, UCAL_EXTENDED_YEAR, &status), ucal_get(cal, UCAL_MONTH, &status) + 1,
                    ucal_get(cal, UCAL_DATE, &status)};
    if (U_FAILURE(status))
        return icuError("the day is outside the Umm al-Qura calendar", status);
    return hijri;
}

com::Result<QDate> fromHijri(const HijriDate& date) {
    // ICU would carry a 13th month into the next year even when strict.
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 30)
        return com::Error{com::errc::InvalidPropertyValue, QStringLiteral("no such Hijri date")};
    com::Result<UCalendar*> calendar = ummAlQura();
    if (!calendar)
        return calendar.error();
    UCalendar* cal = calendar.value();
    UErrorCode status = U_ZERO_ERROR;
    // Drops the fields left by the previous conversion on this thread, which could otherwise mix
    // with the ones set below.
    ucal_clear(cal);
    ucal_set(cal, UCAL_EXTENDED_YEAR, date.year);
    ucal_set(cal, UCAL_MONTH, date.month - 1);
    ucal_set(cal, UCAL_DATE, date.day);
    ucal_set(cal, UCAL_HOUR_OF_DAY, 12);
    // The setters only store fields. ICU validates them here, so a 30th that the month lacks shows
    // up in this status.
    const UDate at = ucal_getMillis(cal, &status);
    if (U_FAILURE(status))
        return com::Error{com::errc::InvalidPropertyValue, QStringLiteral("no such Hijri date")};
    return QDate::fromJulianDay(qint64(at / kDayMs) + kUnixEpochJulianDay);
}

} // namespace platform::calendar
