#pragma once

#include <cstdint>

namespace platform {

// A calendar date and time of day as the clock calls take them: eight unsigned
// 16-bit fields in this order, 16 bytes in all.
struct SYSTEMTIME {
    std::uint16_t year = 0;         // 1601 to 30827
    std::uint16_t month = 0;        // 1 to 12
    std::uint16_t dayOfWeek = 0;    // 0 (Sunday) to 6; the setter does not read it
    std::uint16_t day = 0;          // 1 to the length of the month
    std::uint16_t hour = 0;         // 0 to 23
    std::uint16_t minute = 0;       // 0 to 59
    std::uint16_t second = 0;       // 0 to 59
    std::uint16_t milliseconds = 0; // 0 to 999

    friend bool operator==(const SYSTEMTIME&, const SYSTEMTIME&) = default;
};

static_assert(sizeof(SYSTEMTIME) == 16, "eight 16-bit fields, no padding");

} // namespace platform
