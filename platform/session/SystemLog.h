#pragma once

#include <QString>

// The system's log: syslog, which the systemd journal also collects, under
// the program's name.
namespace platform::systemLog {

enum class Level { Info, Warning };

void write(Level level, const QString& message);

} // namespace platform::systemLog
