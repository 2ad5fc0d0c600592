#pragma once

#include <QLoggingCategory>

// The platform's logging categories, one for each service it stands in for.
// What they say is for whoever looks into a problem: quiet below warnings
// unless QT_LOGGING_RULES asks, for example "belvor.*.debug=true" or
// "belvor.sound.info=true". What a user must see is not said here alone.
namespace platform::log {
Q_DECLARE_LOGGING_CATEGORY(tray)   // belvor.tray: tray hosts, the icon, its menu
Q_DECLARE_LOGGING_CATEGORY(sound)  // belvor.sound: the sound libraries and soundings
Q_DECLARE_LOGGING_CATEGORY(server) // belvor.server: connections to the PostgreSQL server
Q_DECLARE_LOGGING_CATEGORY(com)    // belvor.com: components, their registry and hosting
Q_DECLARE_LOGGING_CATEGORY(data)   // belvor.data: the store file
Q_DECLARE_LOGGING_CATEGORY(clock)  // belvor.clock: setting the clock
} // namespace platform::log
