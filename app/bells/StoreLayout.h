#pragma once

#include "app/bells/BellTable.h"
#include "platform/access/TableLayout.h"

#include <algorithm>

namespace belvor::bells {

// The store's tables as the bells lay them out: one table per timetable, with
// a column for each of its bells, numbered from 1.
inline platform::access::StoreLayout storeLayout() {
    platform::access::StoreLayout layout;
    for (const TimetableInfo& timetable : kTimetables) {
        int columns = 0;
        for (const Bell& b : of(timetable.timetable))
            columns = std::max(columns, b.column);
        layout.push_back({text(timetable.table).toStdString(), columns});
    }
    return layout;
}

} // namespace belvor::bells
