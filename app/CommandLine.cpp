/*
 * Turns the program's arguments into one CommandLine value and supplies the texts that go with it.
 * The parser reads from left to right, each option taking its own value, and returns at the first
 * error or at a request for help or the version. Rules between options are checked after the loop,
 * once the final action is known, so "--days 3 --calendar" is as good as "--calendar --days 3".
 * The result carries errors as data and nothing is printed here, which lets a running copy parse a
 * later start's options with the same function.
 */
#include "app/CommandLine.h"

#include "belvor/Version.h"

namespace belvor {

namespace {
// Accepted by --autostart alone. After --arm it is looked up as a timetable, matches neither name
// and gives an error.
const QString kOff = QStringLiteral("off");

// Reads a name by comparing it with what timetableOption writes for each table entry, so reading
// and writing cannot drift apart. The match is exact, case included.
std::optional<Timetable> timetableNamed(const QString& name) {
    for (const TimetableInfo& info : bells::kTimetables)
        if (name == timetableOption(info.timetable))
            return info.timetable;
    return std::nullopt;
}

QString badTimetable(const QString& option, const QString& value) {
    // One arg() call fills the four places in a single pass, so a "%3" typed by the user stays as
    // typed instead of being replaced.
    return QStringLiteral("%1: unknown timetable \"%2\"; use %3 or %4")
        .arg(option, value, timetableOption(Timetable::WithFiveMinutes),
             timetableOption(Timetable::WithoutFiveMinutes));
}
} // namespace

QString timetableOption(Timetable timetable) {
    return timetable == Timetable::WithFiveMinutes ? QStringLiteral("with-five-minutes")
                                                   : QStringLiteral("without-five-minutes");
}

// Element 0 is skipped unread, so a caller with a bare list of options must put a program name in
// front, as carryOutLater does.
CommandLine parseCommandLine(const QStringList& arguments) {
    CommandLine line;
    // The returned copy keeps whatever was read before the error; callers should look at the
    // action before any other field.
    auto error = [&line](const QString& text) {
        line.action = CommandLine::Action::Error;
        line.error = text;
        return line;
    };
    // Stores the new action even on a clash, so the caller must turn false into an error.
    // Repeating the same action is no clash: "--journal --journal" passes.
    auto setAction = [&line](CommandLine::Action action) {
        const bool clash = line.action != CommandLine::Action::Run && line.action != action;
        line.action = action;
        return !clash;
    };
    // The first argument is the program itself; Qt has taken its own options.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& option = arguments.at(i);
        // Only a double dash marks the next argument as an option. "--days -3" therefore takes
        // "-3" as its value and fails on the range, and "--journal -h" fails on the date instead
        // of showing the help.
        const bool hasValue =
            i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1String("--"));
        if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
            // Set directly, not through setAction, so help overrides an action already chosen.
            // Later arguments go unread and the checks after the loop are skipped: "--help
            // --bogus" shows the help, "--bogus --help" is an error.
            line.action = CommandLine::Action::Help;
            return line;
        }
        if (option == QLatin1String("--version")) {
            line.action = CommandLine::Action::Version;
            return line;
        }
        if (option == QLatin1String("--arm") || option == QLatin1String("--autostart")) {
            if (!hasValue)
                return error(option + QStringLiteral(" needs a timetable"));
            // Advancing the index consumes the value; otherwise the next round would take it for
            // an option.
            const QString& value = arguments.at(++i);
            const bool autostart = option == QLatin1String("--autostart");
            if (autostart && value == kOff) {
                if (!setAction(CommandLine::Action::Autostart))
                    return error(QStringLiteral("--autostart goes alone"));
                // An empty list under Action::Autostart means removal. With several --autostart
                // options, a timetable named after "off" is added again, while "off" after a
                // timetable empties the list.
                line.autostart.clear();
                continue;
            }
            const std::optional<Timetable> timetable = timetableNamed(value);
            if (!timetable)
                return error(badTimetable(option, value));
            QList<Timetable>& list = autostart ? line.autostart : line.arm;
            // A timetable given twice is kept once, in the place of its first mention.
            if (!list.contains(*timetable))
                list.append(*timetable);
            // --arm leaves the action at Run, which is what lets it accompany --calendar.
            if (autostart && !setAction(CommandLine::Action::Autostart))
                return error(QStringLiteral("--autostart goes alone"));
            continue;
        }
        if (option == QLatin1String("--school")) {
            line.school = true;
            // Takes a date only while none is set. In "--journal 2026-09-01 --school 2026-09-02"
            // the second date is left for the next round and ends as an unknown option.
            if (hasValue && !line.journalDate) {
                const QString& value = arguments.at(++i);
                const QDate date = QDate::fromString(value, Qt::ISODate);
                if (!date.isValid())
                    return error(QStringLiteral("--school: \"%1\" is not a date like 2026-09-01").arg(value));
                line.journalDate = date;
            }
            continue;
        }
        if (option == QLatin1String("--days")) {
            bool ok = false;
            // A missing value leaves ok false, as does text that is no number or does not fit an
            // int, so one test covers them.
            const int days = hasValue ? arguments.at(++i).toInt(&ok) : 0;
            if (!ok || days < 1 || days > CommandLine::kMostCalendarDays)
                return error(QStringLiteral("--days needs a number of days from 1 to %1")
                                 .arg(CommandLine::kMostCalendarDays));
            line.days = days;
            continue;
        }
        if (option.startsWith(QLatin1String("--format="))) {
            // 9 is the length of "--format=". Nothing after the equals sign gives an empty format,
            // which is refused below.
            const QString format = option.mid(9);
            if (format == QLatin1String("tsv"))
                line.format = CommandLine::Format::Tsv;
            else if (format == QLatin1String("html"))
                line.format = CommandLine::Format::Html;
            else if (format == QLatin1String("text"))
                line.format = CommandLine::Format::Text;
            else
                return error(QStringLiteral("--format: \"%1\" is none of text, tsv and html").arg(format));
            continue;
        }
        if (option == QLatin1String("--journal")) {
            if (!setAction(CommandLine::Action::Journal))
                return error(QStringLiteral("--journal goes alone"));
            // Without a value the date stays as it was, so one given earlier with --school is
            // kept.
            if (hasValue) {
                const QString& value = arguments.at(++i);
                // A day that does not exist, such as 2026-02-30, comes back invalid as malformed
                // text does.
                const QDate date = QDate::fromString(value, Qt::ISODate);
                if (!date.isValid())
                    return error(
                        QStringLiteral("--journal: \"%1\" is not a date like 2026-09-01").arg(value));
                line.journalDate = date;
            }
            continue;
        }
        if (option == QLatin1String("--calendar")) {
            if (!setAction(CommandLine::Action::Calendar))
                return error(QStringLiteral("--calendar goes alone"));
            if (hasValue) {
                const QString& value = arguments.at(++i);
                const QDate date = QDate::fromString(value, Qt::ISODate);
                if (!date.isValid())
                    return error(
                        QStringLiteral("--calendar: \"%1\" is not a date like 2027-02-08").arg(value));
                line.calendarDate = date;
            }
            continue;
        }
        // Stray words end here too, such as a second date after --calendar.
        return error(QStringLiteral("unknown option \"%1\"; see --help").arg(option));
    }
    const bool calendar = line.action == CommandLine::Action::Calendar;
    const bool school = line.action == CommandLine::Action::Journal && line.school;
    if (line.school && line.action != CommandLine::Action::Journal)
        return error(QStringLiteral("--school goes with --journal"));
    if (line.days && !calendar && !school)
        return error(QStringLiteral("--days goes with --calendar or --journal --school"));
    // The tighter limit waits until here because --days may precede --journal: 45 passes the range
    // check in the loop and fails now. No --days counts as one day.
    if (school && line.days.value_or(1) > CommandLine::kMostSchoolDays)
        return error(
            QStringLiteral("--journal --school shows %1 days at most").arg(CommandLine::kMostSchoolDays));
    // Text is the default and has no such check, so --format=text is accepted with any action.
    if (line.format == CommandLine::Format::Tsv && !calendar)
        return error(QStringLiteral("--format=tsv goes with --calendar"));
    if (line.format == CommandLine::Format::Html && !school)
        return error(QStringLiteral("--format=html goes with --journal --school"));
    // Run is --arm's own case and --calendar only reads the list; with --journal or --autostart it
    // is refused.
    if (line.action != CommandLine::Action::Run && !calendar && !line.arm.isEmpty())
        return error(QStringLiteral("--arm starts the program; it goes with no other option"));
    return line;
}

QString commandLineHelp() {
    // The 7 days and the timetable names are written out here, so a change to kCalendarDays or
    // timetableOption has to be repeated in this text.
    return QStringLiteral("Usage: belvor [OPTION]\n"
                          "A school bell. Without an option it opens on its main window; a timetable\n"
                          "rings once each bell after Run is pressed.\n"
                          "\n"
                          "Options:\n"
                          "  --arm TIMETABLE        start in the notification area with TIMETABLE armed,\n"
                          "                         as after Run, and arm it again at the start of every\n"
                          "                         school day (unattended). Give it twice to arm both.\n"
                          "  --autostart TIMETABLE  start with the desktop session, armed with TIMETABLE\n"
                          "                         (writes the user's own autostart entry; may be given\n"
                          "                         twice); --autostart off removes that entry.\n"
                          "  --journal [DATE]       print what rang on DATE (YYYY-MM-DD; today if omitted)\n"
                          "                         from the journal, and end.\n"
                          "  --calendar [DATE] [--days N] [--format=tsv]\n"
                          "                         print N days (7 if omitted) from DATE (today if\n"
                          "                         omitted): the Gregorian and Hijri dates, school day or\n"
                          "                         not, the timetables armed and the rule that chose\n"
                          "                         them, the noon bell's time; --format=tsv one line a\n"
                          "                         day, tab-separated, for scripts. With --arm, what\n"
                          "                         that option arms where no rule does.\n"
                          "  --version              print the version and end.\n"
                          "  --journal --school [DATE] [--days N] [--format=html]\n"
                          "                         print every computer's bells of DATE (and N-1 days\n"
                          "                         after it) from the shared timetable's server: + rang,\n"
                          "                         ! could not sound, ? missed, . still to ring; as one\n"
                          "                         HTML page with --format=html.\n"
                          "  -h, --help             print this help and end.\n"
                          "\n"
                          "TIMETABLE is with-five-minutes or without-five-minutes.\n"
                          "\n"
                          "Settings: $XDG_CONFIG_HOME/belvor/belvor.conf (school days and holidays, the\n"
                          "          place of the noon prayer, the timetables of each day).\n"
                          "Journal:  $XDG_STATE_HOME/belvor/journal.log, and the system's journal.\n");
}

QString commandLineVersion() {
    // The line break is part of the text, as it is in the help.
    return QStringLiteral("belvor %1\n").arg(QLatin1String(kVersion));
}

} // namespace belvor
