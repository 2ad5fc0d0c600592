#include "app/unattended/ProgramOptions.h"

#include "app/CommandLine.h"
#include "app/calendar/CalendarReport.h"
#include "app/calendar/CalendarSettings.h"
#include "app/journal/JournalFile.h"
#include "app/journal/JournalRecorder.h"
#include "app/journal/JournalReport.h"
#include "app/settings/SettingsFile.h"
#include "app/store/SchoolJournal.h"
#include "app/store/SharedStore.h"
#include "app/unattended/Autostart.h"
#include "app/unattended/DayPlan.h"
#include "app/unattended/Unattended.h"
#include "platform/kernel/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTextStream>
#include <QTimeZone>
#include <algorithm>
#include <cstdio>

namespace belvor {

namespace {
void print(FILE* to, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
    std::fflush(to);
}

// The program a session starts: the package's launcher when this copy was
// started through it (it finds the working folder itself), else this file.
QString startingProgram() {
    const QString launcher = qEnvironmentVariable("BELVOR_LAUNCHER");
    return launcher.isEmpty() ? QCoreApplication::applicationFilePath() : launcher;
}

// The problems of the settings file, on the terminal and, once the program's
// journal runs, in it (and so as a notification).
void tellProblems(const SettingsFile& settings) {
    for (const QString& problem : settings.problems()) {
        print(stderr, QStringLiteral("belvor: %1\n").arg(problem));
        if (Journal* journal = programJournal())
            journal->settingsProblem(problem);
    }
}

// What the settings file says of the school's days and calendar.
struct SchoolYear {
    SchoolDays days;
    calendar::CalendarSettings calendar;
};
SchoolYear readSchoolYear(SettingsFile& settings) {
    SchoolYear year{SchoolDays::from(settings), calendar::CalendarSettings::from(settings)};
    year.days.setHijri(year.calendar.hijri);
    return year;
}
} // namespace

std::optional<int> carryOutAlone(const CommandLine& line) {
    switch (line.action) {
    case CommandLine::Action::Run:
        return std::nullopt;
    case CommandLine::Action::Help:
        print(stdout, commandLineHelp());
        return 0;
    case CommandLine::Action::Version:
        print(stdout, commandLineVersion());
        return 0;
    case CommandLine::Action::Error:
        print(stderr, QStringLiteral("belvor: %1\n").arg(line.error));
        return 2;
    case CommandLine::Action::Journal: {
        const QDate date = line.journalDate.value_or(platform::clock().now().date());
        if (line.school) {
            QString out;
            QString err;
            QTextStream o(&out);
            QTextStream e(&err);
            const int code = store::printSchoolJournal(date, line.days.value_or(1),
                                                       line.format == CommandLine::Format::Html,
                                                       platform::clock().now(), QLocale::system(), o, e);
            o.flush();
            e.flush();
            print(stdout, out);
            print(stderr, err);
            return code;
        }
        // For the Hijri offset beside the dates; the file's problems are the
        // program's to tell, not the report's.
        SettingsFile settings = SettingsFile::read(settingsPath());
        const calendar::CalendarSettings calendar = calendar::CalendarSettings::from(settings);
        print(stdout,
              journalReport(date, JournalFile(stateFolder()).day(date), QLocale::system(), calendar.hijri));
        return 0;
    }
    case CommandLine::Action::Autostart: {
        QString message;
        const bool done = autostart::set(line.autostart, startingProgram(), QDir::currentPath(), &message);
        print(done ? stdout : stderr, QStringLiteral("belvor: %1\n").arg(message));
        return done ? 0 : 1;
    }
    case CommandLine::Action::Calendar: {
        SettingsFile settings = SettingsFile::read(settingsPath());
        const SchoolYear year = readSchoolYear(settings);
        tellProblems(settings);
        const QList<calendar::CalendarRow> rows =
            calendarRows(line.calendarDate.value_or(platform::clock().now().date()),
                         line.days.value_or(CommandLine::kCalendarDays), year.days, year.calendar, line.arm,
                         QTimeZone::systemTimeZone());
        print(stdout, line.format == CommandLine::Format::Tsv
                          ? calendar::calendarTsv(rows)
                          : calendar::calendarText(rows, QLocale::system()));
        return 0;
    }
    }
    return std::nullopt;
}

std::optional<int> runAlone(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine line = parseCommandLine(arguments);
    // A single dash is the toolkit's (-platform, -display): its options are
    // known only once it has taken them.
    const bool toolkitOptions = std::any_of(arguments.begin() + 1, arguments.end(), [](const QString& a) {
        return a.size() > 2 && a.startsWith(QLatin1Char('-')) && a.at(1) != QLatin1Char('-');
    });
    if (line.action == CommandLine::Action::Run ||
        (line.action == CommandLine::Action::Error && toolkitOptions))
        return std::nullopt;
    QCoreApplication core(argc, argv); // for the program's path and the user's folders
    QCoreApplication::setApplicationName(QStringLiteral("belvor"));
    return carryOutAlone(line);
}

bool startUnattended(const CommandLine& line, const QStringList& arguments) {
    startProgramJournal(arguments);
    if (line.arm.isEmpty()) {
        // The noon bell follows its place whether the bells are armed by hand
        // or not; a file without a place changes nothing here, as before.
        SettingsFile settings = SettingsFile::read(settingsPath());
        if (!settings.section(QStringLiteral("place")).isEmpty()) {
            calendar::setProgramCalendar(calendar::CalendarSettings::from(settings));
            tellProblems(settings);
        }
        return false;
    }
    return armUnattended(line.arm);
}

bool armUnattended(const QList<Timetable>& timetables) {
    SettingsFile settings = SettingsFile::read(settingsPath());
    SchoolYear year = readSchoolYear(settings);
    tellProblems(settings);
    calendar::setProgramCalendar(year.calendar);
    Unattended* watch = Unattended::start(timetables, std::move(year.days), year.calendar.rules);
    if (!watch)
        return false;
    // The school's alive marks go on after the day's last bell, with the look at the day.
    store::SharedStore::rideAlso(watch->minuteTimer());
    return true;
}

} // namespace belvor
