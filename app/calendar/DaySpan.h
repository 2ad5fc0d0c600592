#pragma once

#include "app/calendar/Hijri.h"
#include "platform/com/Result.h"

#include <QDate>
#include <QString>

namespace belvor::calendar {

// A day or a range of days as a school writes it, in either calendar, both
// ends included:
//
//     2026-12-24                  a Gregorian day
//     2026-12-30..2027-01-02      a Gregorian range (it may cross a year's end)
//     h1448-10-01..h1448-10-03    Hijri days of one year
//     h*-12-09..h*-12-13          Hijri days of every year (Eid al-Adha)
//
// Hijri days are read through the school's Hijri calendar when a day is
// asked about, so that a changed offset moves them.
struct DaySpan {
    enum class Kind { Gregorian, Hijri, HijriEveryYear };
    Kind kind = Kind::Gregorian;
    QDate first, last;               // Gregorian
    HijriDate hijriFirst, hijriLast; // Hijri; the year is 0 for every year
    QString written;                 // as the file has it

    bool contains(const QDate& date, const Hijri& hijri) const;
    // How many days it covers (in one year, for every year's): the shorter of
    // two that hold a day is the more specific.
    qint64 length(const Hijri& hijri) const;

    // com::errc::InvalidPropertyValue with the words for the user: a day that
    // does not exist (2027-02-30, h1448-13-01), a range that ends before it
    // starts or mixes the calendars.
    static platform::com::Result<DaySpan> parse(const QString& text);
};

} // namespace belvor::calendar
