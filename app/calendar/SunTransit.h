#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

namespace belvor::calendar {

// Where the sun stands at a moment (a Julian day in universal time): the
// equation of time, how far the true sun runs ahead of the mean one, and its
// declination, north of the equator positive.
struct SunAt {
    double equationOfTimeMinutes = 0;
    double declinationDegrees = 0;
};
SunAt sunAt(double julianDay);

// The moment the sun crosses the meridian of `longitude` (degrees, east
// positive) on the day whose date is `date` on the clocks of `zone`. The
// transit needs no sunrise: it exists at any latitude, in a polar night too.
QDateTime solarTransit(double longitude, const QDate& date, const QTimeZone& zone);

// The noon prayer on the clocks of `zone`: the transit plus `addedMinutes`,
// rounded to the nearest minute, in the zone's time of that date (summer
// time included).
QTime noonPrayer(double longitude, int addedMinutes, const QDate& date, const QTimeZone& zone);

} // namespace belvor::calendar
