#pragma once

#include "app/bells/BellTable.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace belvor {

struct CommandLine;

// The options that end without a window: --help, --journal, --autostart and a
// wrong command line. Returns the exit code when one of them ran, nothing
// when the program is to start.
std::optional<int> carryOutAlone(const CommandLine& line);

// Before the application is made: --help, --journal and --autostart need no
// display and run here. The rest, and errors, wait until the toolkit has
// taken its own options (-platform ...) from the command line.
std::optional<int> runAlone(int argc, char** argv);

// Starts the journal and, with --arm, the unattended bells from the settings
// file, whose problems are told on the standard error, in the journal and as
// a desktop notification. False when the main window is to be shown as usual.
bool startUnattended(const CommandLine& line, const QStringList& arguments);

// Arms `timetables` unattended, as --arm does, with the settings file read
// and its problems told as above; false when the schedule window could not
// be made.
bool armUnattended(const QList<Timetable>& timetables);

} // namespace belvor
