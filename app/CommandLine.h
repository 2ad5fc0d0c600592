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
    enum class Action { Run, Help, Version, Journal, Autostart, Calendar, Error };
    Action action = Action::Run;
    // --arm: start in the notification area with these timetables armed, and
    // arm them again at the start of every school day.
    QList<Timetable> arm;
    // --autostart: the timetables the session's start arms; empty turns it off.
    QList<Timetable> autostart;
    // --journal [DATE]: the day whose record to print; today when not given.
    std::optional<QDate> journalDate;
    // --calendar [DATE]: the first day to show (today when not given). --arm
    // may come with it: what the command line arms where no rule of the
    // settings does.
    std::optional<QDate> calendarDate;
    // --journal --school [DATE]: every computer's bells from the shared
    // timetable's server.
    bool school = false;
    // --days N: how many days --calendar (kCalendarDays unless given) or
    // --journal --school (one) shows.
    std::optional<int> days;
    static constexpr int kCalendarDays = 7;
    static constexpr int kMostCalendarDays = 3660;
    static constexpr int kMostSchoolDays = 31;
    // --format=: tsv, one line a day for scripts, with --calendar; html, one
    // page, with --journal --school.
    enum class Format { Text, Tsv, Html };
    Format format = Format::Text;
    // Action::Error: what was wrong, for the user.
    QString error;
};

CommandLine parseCommandLine(const QStringList& arguments);

// The text of --help, listing every option.
QString commandLineHelp();

// The line --version prints: the program's name and the package's version.
QString commandLineVersion();

// The name a timetable goes by on the command line.
QString timetableOption(Timetable timetable);

} // namespace belvor
