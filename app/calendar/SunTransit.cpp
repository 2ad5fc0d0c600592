#include "app/calendar/SunTransit.h"

#include <QtMath>

#include <cmath>

namespace belvor::calendar {

namespace {
constexpr double kJ2000 = 2451545.0;
constexpr double kDaysPerCentury = 36525.0;
constexpr double kMinutesPerDegree = 4.0;
constexpr double kMinutesPerDay = 1440.0;

double radians(double degrees) {
    return qDegreesToRadians(degrees);
}

// The Julian day at `minutes` after 00:00 UT of `date` (QDate's day number
// is the one that begins at that date's noon).
double julianDay(const QDate& date, double minutes) {
    return double(date.toJulianDay()) - 0.5 + minutes / kMinutesPerDay;
}

// The transit in minutes after 00:00 UT of `date`: the mean sun crosses at
// noon less four minutes a degree east; the true sun the equation of time
// earlier. Twice, at the transit's own moment, settles it within a second.
double transitMinutes(double longitude, const QDate& date) {
    double minutes = 720.0 - kMinutesPerDegree * longitude;
    for (int pass = 0; pass < 2; ++pass)
        minutes =
            720.0 - kMinutesPerDegree * longitude - sunAt(julianDay(date, minutes)).equationOfTimeMinutes;
    return minutes;
}
} // namespace

SunAt sunAt(double julianDay) {
    // The low-precision solar coordinates of the astronomical almanac's
    // algorithms (good to a few seconds of time over this century).
    const double t = (julianDay - kJ2000) / kDaysPerCentury;
    const double meanLongitude = std::fmod(280.46646 + t * (36000.76983 + t * 0.0003032), 360.0);
    const double meanAnomaly = 357.52911 + t * (35999.05029 - 0.0001537 * t);
    const double eccentricity = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
    const double node = 125.04 - 1934.136 * t;
    const double meanObliquity =
        23.0 + (26.0 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60.0) / 60.0;
    const double obliquity = meanObliquity + 0.00256 * std::cos(radians(node));

    const double l0 = radians(meanLongitude);
    const double m = radians(meanAnomaly);
    const double y = std::pow(std::tan(radians(obliquity) / 2.0), 2);
    const double equation = y * std::sin(2 * l0) - 2 * eccentricity * std::sin(m) +
                            4 * eccentricity * y * std::sin(m) * std::cos(2 * l0) -
                            0.5 * y * y * std::sin(4 * l0) -
                            1.25 * eccentricity * eccentricity * std::sin(2 * m);

    const double centre = std::sin(m) * (1.914602 - t * (0.004817 + 0.000014 * t)) +
                          std::sin(2 * m) * (0.019993 - 0.000101 * t) + std::sin(3 * m) * 0.000289;
    const double apparentLongitude = meanLongitude + centre - 0.00569 - 0.00478 * std::sin(radians(node));
    const double declination =
        qRadiansToDegrees(std::asin(std::sin(radians(obliquity)) * std::sin(radians(apparentLongitude))));
    return {kMinutesPerDegree * qRadiansToDegrees(equation), declination};
}

QDateTime solarTransit(double longitude, const QDate& date, const QTimeZone& zone) {
    // The transit falls on the universal day of the local one, or, in a zone
    // far from its meridian, on the day before or after.
    QDateTime transit;
    for (const qint64 shift : {0, -1, 1}) {
        const QDate universalDay = date.addDays(shift);
        transit = QDateTime(universalDay, QTime(0, 0), QTimeZone::utc())
                      .addMSecs(qRound64(transitMinutes(longitude, universalDay) * 60000.0));
        if (transit.toTimeZone(zone).date() == date)
            break;
    }
    return transit;
}

QTime noonPrayer(double longitude, int addedMinutes, const QDate& date, const QTimeZone& zone) {
    const QDateTime local = solarTransit(longitude, date, zone).toTimeZone(zone).addSecs(addedMinutes * 60);
    const int minute = (local.time().msecsSinceStartOfDay() + 30000) / 60000;
    return QTime(minute / 60 % 24, minute % 60);
}

} // namespace belvor::calendar
