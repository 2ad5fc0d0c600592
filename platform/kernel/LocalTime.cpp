#include "platform/kernel/TimeSetting.h"

#include <algorithm>
#include <array>
#include <ctime>

namespace platform::timeSetting {
namespace {
constexpr std::int64_t kSecondsPerDay = 86400;

bool isLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[static_cast<std::size_t>(month - 1)];
}

bool inRange(const SYSTEMTIME& t) {
    return t.year >= 1601 && t.year <= 30827 && t.month >= 1 && t.month <= 12 && t.dayOfWeek <= 6 &&
           t.day >= 1 && t.day <= daysInMonth(t.year, t.month) && t.hour <= 23 && t.minute <= 59 &&
           t.second <= 59 && t.milliseconds <= 999;
}

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The zone's offset from UTC, in seconds, at instant `t`.
std::optional<std::int64_t> offsetAt(std::int64_t t) {
    const auto when = static_cast<std::time_t>(t);
    std::tm parts{};
    if (!localtime_r(&when, &parts))
        return std::nullopt;
    return parts.tm_gmtoff;
}
} // namespace

std::optional<std::int64_t> utcMicroseconds(const SYSTEMTIME& time) {
    if (!inRange(time))
        return std::nullopt;
    // The zone may have changed since the program started.
    tzset();

    // The wall-clock reading counted as if it were UTC; the instant lies one
    // zone offset away from it. The offsets in force a day either side cover
    // every offset that can apply, as zones change at most once a day.
    const std::int64_t wall = daysFromCivil(time.year, time.month, time.day) * kSecondsPerDay +
                              time.hour * 3600 + time.minute * 60 + time.second;
    const auto before = offsetAt(wall - kSecondsPerDay);
    const auto middle = offsetAt(wall);
    const auto after = offsetAt(wall + kSecondsPerDay);
    if (!before || !middle || !after)
        return std::nullopt;

    std::optional<std::int64_t> earliest;
    for (const std::int64_t offset : {*before, *middle, *after}) {
        const std::int64_t instant = wall - offset;
        if (offsetAt(instant) == offset)
            earliest = earliest ? std::min(*earliest, instant) : instant;
    }
    // No offset shows this reading: it lies in the hour skipped when the
    // clocks went forward.
    const std::int64_t seconds = earliest ? *earliest : wall - *before;
    return seconds * 1000000 + std::int64_t{time.milliseconds} * 1000;
}

} // namespace platform::timeSetting
