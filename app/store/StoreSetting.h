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

} // namespace store
} // namespace belvor
