/*
 * Reads the [place] section into coordinates, noon minutes and a Hijri offset, then hands the same
 * file to TimetableRules::from for the rest. A value that fails its range check is reported
 * against its line and reading goes on, so one bad line does not lose the others. The result sits
 * in one object for the whole program, which setProgramCalendar replaces and programCalendar lends
 * out; until it is set, readers get the defaults.
 */
#include "app/calendar/CalendarSettings.h"

#include "app/settings/SettingsFile.h"

#include <cmath>

namespace belvor::calendar {

namespace {
// A number of the file in [low, high]; nothing when it is not one.
std::optional<double> number(const QString& text, double low, double high) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<int> wholeNumber(const QString& text, int low, int high) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

CalendarSettings& program() {
    // Built on first use, so it does not depend on the order in which other statics are
    // initialised.
    static CalendarSettings settings;
    return settings;
}
} // namespace

CalendarSettings CalendarSettings::from(SettingsFile& settings) {
    CalendarSettings read;
    // These remember that a line was there even when its value was refused. With latitude = 21.4
    // and longitude = 200, the longitude is reported once, and the check after the loop does not
    // complain again that it is missing.
    std::optional<SettingsFile::Entry> latitudeLine, longitudeLine;
    std::optional<double> latitude, longitude;
    int noonMinutes = 0;
    for (const SettingsFile::Entry& entry : settings.section(QStringLiteral("place"))) {
        const auto bad = [&](const QString& what) { settings.addProblem(entry.line, what); };
        if (entry.key == QLatin1String("latitude")) {
            latitudeLine = entry;
            latitude = number(entry.value, -90, 90);
            if (!latitude)
                bad(QStringLiteral(
                        "latitude \"%1\" is not a number of degrees from -90 to 90; no place is set "
                        "and bell 12 keeps its time")
                        .arg(entry.value));
        } else if (entry.key == QLatin1String("longitude")) {
            longitudeLine = entry;
            longitude = number(entry.value, -180, 180);
            if (!longitude)
                bad(QStringLiteral("longitude \"%1\" is not a number of degrees from -180 to 180; no place "
                                   "is set and bell 12 keeps its time")
                        .arg(entry.value));
        } else if (entry.key == QLatin1String("noon-minutes")) {
            if (const std::optional<int> minutes = wholeNumber(entry.value, 0, kMaxNoonMinutes))
                noonMinutes = *minutes;
            else
                bad(QStringLiteral("noon-minutes \"%1\" is not a whole number from 0 to %2; it stays 0")
                        .arg(entry.value)
                        .arg(kMaxNoonMinutes));
        } else if (entry.key == QLatin1String("hijri-offset")) {
            if (const std::optional<int> offset =
                    wholeNumber(entry.value, -Hijri::kMaxOffset, Hijri::kMaxOffset))
                read.hijri = Hijri(*offset);
            else
                bad(QStringLiteral("hijri-offset \"%1\" is not a whole number of days from -%2 to %2; it "
                                   "stays 0")
                        .arg(entry.value)
                        .arg(Hijri::kMaxOffset));
        } else {
            bad(QStringLiteral("[place] has no setting \"%1\"").arg(entry.key));
        }
    }
    if (latitude && longitude) {
        // The minutes may stand above or below the coordinates in the file, so they wait in a
        // local until here; without a place they are dropped.
        read.place = Place{*latitude, *longitude, noonMinutes};
    } else if (latitude && !longitudeLine) {
        settings.addProblem(latitudeLine->line,
                            QStringLiteral("a place needs a longitude too; no place is set "
                                           "and bell 12 keeps its time"));
    } else if (longitude && !latitudeLine) {
        settings.addProblem(longitudeLine->line,
                            QStringLiteral("a place needs a latitude too; no place is set "
                                           "and bell 12 keeps its time"));
    }
    read.rules = TimetableRules::from(settings);
    return read;
}

const CalendarSettings& programCalendar() {
    return program();
}

void setProgramCalendar(CalendarSettings settings) {
    // Assigned into the same object: a reference taken from programCalendar() earlier stays valid
    // and shows the new values.
    program() = std::move(settings);
}

} // namespace belvor::calendar
