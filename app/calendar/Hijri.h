#pragma once

#include "platform/calendar/UmmAlQura.h"
#include "platform/com/Result.h"

#include <QDate>
#include <QLocale>
#include <QString>

namespace belvor::calendar {

using platform::calendar::HijriDate;

// The school's Hijri calendar: the Umm al-Qura table moved by the school's
// offset. Where months begin by a sighting a day or two off the table, the
// offset says so: -1 when the month began a day later than the table
// (the Hijri date of each day is the table's date of the day before), +1 a
// day earlier.
class Hijri {
public:
    static constexpr int kMaxOffset = 2;

    explicit Hijri(int offset = 0) : offset_(offset) {}
    int offset() const { return offset_; }

    // The Hijri date of a Gregorian day; com::errc::InvalidPropertyValue
    // outside the table.
    platform::com::Result<HijriDate> of(const QDate& date) const;
    // The Gregorian day of a Hijri date; com::errc::InvalidPropertyValue for
    // one that does not exist.
    platform::com::Result<QDate> day(const HijriDate& date) const;

    // "h1448-09-01", as the settings file and --calendar --format=tsv write it.
    static QString written(const HijriDate& date);
    // "1 رمضان 1448 هـ", the numbers in `locale`'s digits.
    static QString words(const HijriDate& date, const QLocale& locale);
    // The month's name in Arabic, 1 to 12.
    static QString monthName(int month);

private:
    int offset_;
};

// The Hijri date beside a Gregorian one in a report ("1 رمضان 1445 هـ", set
// right to left in an isolate of its own), or nothing outside the table.
QString hijriBeside(const QDate& date, const Hijri& hijri, const QLocale& locale);

} // namespace belvor::calendar
