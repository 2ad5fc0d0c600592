#pragma once

#include <array>
#include <string>
#include <vector>

namespace platform::access {

// The two tables of the schedule store and how many time columns each has;
// the columns are named "1" up to that count.
struct ScheduleTable {
    const char* name;
    int columns;
};
inline constexpr std::array<ScheduleTable, 2> kScheduleTables{{{"db_5_minot", 16}, {"db_no_5", 10}}};

// The rows of one table as read, in stored order; each row holds one text per
// column, "1" first.
struct TableRows {
    std::string name;
    int columns = 0;
    std::vector<std::vector<std::string>> rows;
};

} // namespace platform::access
