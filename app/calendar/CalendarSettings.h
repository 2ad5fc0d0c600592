#pragma once

#include "app/calendar/Hijri.h"
#include "app/calendar/TimetableRules.h"

#include <optional>

namespace belvor {
class SettingsFile;
}

namespace belvor::calendar {

// The school's place, for the noon prayer: decimal degrees, north and east
// positive, and the minutes its authority adds to the sun's transit.
struct Place {
    double latitude = 0;
    double longitude = 0;
    int noonMinutes = 0;
};

// What the settings file says of the school's calendar:
//
//     [place]
//     latitude = 21.4225
//     longitude = 39.8262
//     noon-minutes = 0
//     hijri-offset = 0
//
//     [timetables]
//     ...                      (see TimetableRules)
//
// The time zone, summer time included, is the system's for each date.
struct CalendarSettings {
    static constexpr int kMaxNoonMinutes = 30;

    std::optional<Place> place; // without one, bell 12 keeps its typed time
    Hijri hijri;
    TimetableRules rules;

    // The [place] and [timetables] sections; a line that cannot be used adds
    // a problem naming it and keeps that setting's default.
    static CalendarSettings from(SettingsFile& settings);
};

// The settings the running program read at its start (none before).
const CalendarSettings& programCalendar();
void setProgramCalendar(CalendarSettings settings);

} // namespace belvor::calendar
