#pragma once

#include "platform/com/Result.h"

#include <QDate>

#include <tuple>

// The Umm al-Qura calendar, the Hijri calendar of the published tables.
// Its months follow the moon as observed and computed for Makkah, so no
// arithmetic rule gives them: ICU's table does.
namespace platform::calendar {

struct HijriDate {
    int year = 0;
    int month = 0; // 1 (Muharram) to 12 (Dhu al-Hijjah)
    int day = 0;
    bool operator==(const HijriDate&) const = default;
    bool operator<(const HijriDate& other) const {
        return std::tie(year, month, day) < std::tie(other.year, other.month, other.day);
    }
    bool operator<=(const HijriDate& other) const { return !(other < *this); }
};

// The Hijri date of a Gregorian day; com::errc::InvalidPropertyValue for a
// day outside the table (or an invalid QDate), with ICU's words.
com::Result<HijriDate> toHijri(const QDate& date);
// The Gregorian day of a Hijri date; com::errc::InvalidPropertyValue for a
// date that does not exist (the 30th of a month of 29 days, month 13).
com::Result<QDate> fromHijri(const HijriDate& date);

} // namespace platform::calendar
