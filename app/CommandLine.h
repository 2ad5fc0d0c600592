#pragma once

#include "app/bells/BellTable.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace belvor {

// What the program was asked to do on its command line. With no option it
// starts on its main window; every option is opt-in.
struct CommandLine {
    enum class Action { Run, Help, Journal, Autostart, Error };
    Action action = Action::Run;
    // --arm: start in the notification area with these timetables armed, and
    // arm them again at the start of every school day.
    QList<Timetable> arm;
    // --autostart: the timetables the session's start arms; empty turns it off.
    QList<Timetable> autostart;
    // --journal [DATE]: the day whose record to print; today when not given.
    std::optional<QDate> journalDate;
    // --journal --school [DATE] [--days N] [--format=html]: every computer's
    // bells from the shared timetable's server, N days from DATE, as text
    // or one HTML page.
    bool school = false;
    int days = 1;
    bool html = false;
    // Action::Error: what was wrong, for the user.
    QString error;
};

CommandLine parseCommandLine(const QStringList& arguments);

// The text of --help, listing every option.
QString commandLineHelp();

// The name a timetable goes by on the command line.
QString timetableOption(Timetable timetable);

} // namespace belvor
