#pragma once

#include <QString>
#include <optional>

namespace belvor {

class SettingsFile;

namespace store {

// The shared timetable's server, from the settings file:
//
//     [store]
//     server = service=belvor
//
// in the form libpq's own tools take (a connection string, a service name
// from pg_service.conf, or a postgresql:// URI). No key, no server: the
// program keeps to its own store file. A value libpq cannot read is a
// problem of its line, added to the file's problems, and gives no server.
std::optional<QString> serverSetting(SettingsFile& settings);

// The name this computer goes by in the school's record and its edits:
//
//     [store]
//     computer = building A
//
// the host name when not given. A name that is empty, longer than
// kMaxComputerName or holds control characters is a problem of its line.
inline constexpr int kMaxComputerName = 64;
std::optional<QString> computerSetting(SettingsFile& settings);

} // namespace store
} // namespace belvor
