#pragma once

#include "platform/com/Result.h"
#include "platform/kernel/SystemTime.h"

#include <cstdint>
#include <functional>
#include <optional>

class QDBusConnection;

// The steps of SetLocalTime, apart so that each can be tried on its own.
namespace platform::timeSetting {

// The instant, in microseconds since 1970-01-01 00:00 UTC, at which the
// process's time zone shows `time`; nullopt when a field is out of its range.
// Where daylight saving makes a local time ambiguous (the hour the clocks go
// back) the earlier instant is meant; a local time that does not exist (the
// hour the clocks go forward) is read with the offset in force before the
// change, so 02:30 there becomes 03:30 of the new offset.
std::optional<std::int64_t> utcMicroseconds(const SYSTEMTIME& time);

// Asks the system's time service on `bus` to set the clock, allowing it to ask
// the user for an administrator's password. Returns at once; `done` receives,
// from the event loop when the service has answered, success (the clock was
// set), com::errc::PermissionDenied (the service said no: no right,
// synchronisation on, ...) or CantCreateObject (no bus, or no time service),
// with the service's words.
void setThroughTimedated(const QDBusConnection& bus, std::int64_t usecUtc,
                         std::function<void(com::Status)> done);

// Sets the clock directly; PermissionDenied with the system's words when the
// kernel did not take it.
com::Status setThroughClock(std::int64_t usecUtc);

} // namespace platform::timeSetting
