// --calendar: its command line, and the two forms it prints a day in.
#include "app/CommandLine.h"
#include "app/calendar/CalendarReport.h"
#include "app/journal/JournalReport.h"

#include <QtTest>

using belvor::CommandLine;
using belvor::Timetable;
using belvor::calendar::CalendarRow;

// A table of command lines goes through parseCommandLine, and hand-built days go through the two
// printers, calendarTsv and calendarText, so neither half depends on a settings file. The last
// test looks at the heading of journalReport, which shows the same Hijri wording as the calendar's
// text form. Locales are passed in explicitly, so the expected weekday and month names do not
// change with the machine.
class CalendarReportTest : public QObject {
    Q_OBJECT
private slots:
    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("tsv");
        QTest::addColumn<int>("armed");
        // A null QDate in the table means that no date was given, and 7 that no --days was given.
        // "armed" is the number of timetables --arm names.
        QTest::newRow("today") << QStringList{"--calendar"} << true << QDate() << 7 << false << 0;
        QTest::newRow("all") << QStringList{"--calendar", "2027-02-07", "--days", "30", "--format=tsv"}
                             << true << QDate(2027, 2, 7) << 30 << true << 0;
        QTest::newRow("options first")
            << QStringList{"--format=tsv", "--days", "2", "--calendar"} << true << QDate() << 2 << true << 0;
        QTest::newRow("with --arm") << QStringList{"--calendar", "--arm", "without-five-minutes"} << true
                                    << QDate() << 7 << false << 1;
        // 2027 is not a leap year, so February ends on the 28th. In rows with ok false the later
        // columns are only placeholders.
        QTest::newRow("no such date")
            << QStringList{"--calendar", "2027-02-30"} << false << QDate() << 7 << false << 0;
        QTest::newRow("no days") << QStringList{"--calendar", "--days", "0"} << false << QDate() << 7 << false
                                 << 0;
        // --days alone selects no action, so it is an error and not a short way to ask for the
        // calendar.
        QTest::newRow("days alone") << QStringList{"--days", "3"} << false << QDate() << 7 << false << 0;
        QTest::newRow("with --journal")
            << QStringList{"--calendar", "--journal"} << false << QDate() << 7 << false << 0;
    }

    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, ok);
        QFETCH(QDate, date);
        QFETCH(int, days);
        QFETCH(bool, tsv);
        QFETCH(int, armed);
        const CommandLine line = belvor::parseCommandLine(QStringList{QStringLiteral("belvor")} + arguments);
        // After an error only the action is compared; the other members of the line are left
        // unchecked.
        if (!ok) {
            QCOMPARE(line.action, CommandLine::Action::Error);
            return;
        }
        QCOMPARE(line.action, CommandLine::Action::Calendar);
        // An absent date becomes a null QDate here and so equals the table's null one. A date that
        // was wrongly filled in, with today's for example, would fail.
        QCOMPARE(line.calendarDate.value_or(QDate()), date);
        QCOMPARE(line.days.value_or(CommandLine::kCalendarDays), days);
        QCOMPARE(line.format == CommandLine::Format::Tsv, tsv);
        QCOMPARE(line.arm.size(), armed);
    }

    void forms() {
        // The two rows take opposite branches: one has two timetables and a noon time, the other
        // has neither.
        const QList<CalendarRow> rows{
            {QDate(2027, 2, 8),
             belvor::calendar::HijriDate{1448, 9, 1},
             CalendarRow::Day::School,
             QStringLiteral("ramadan"),
             {Timetable::WithFiveMinutes, Timetable::WithoutFiveMinutes},
             QTime(12, 35)},
            {QDate(2027, 2, 12),
             belvor::calendar::HijriDate{1448, 9, 5},
             CalendarRow::Day::Weekend,
             QStringLiteral("friday"),
             {},
             std::nullopt},
        };
        // An empty list of timetables is written as "none", but a missing noon time as an empty
        // field. The tab before it stays, so both lines have six columns.
        QCOMPARE(
            belvor::calendar::calendarTsv(rows),
            QStringLiteral(
                "2027-02-08\th1448-09-01\tschool\tramadan\twith-five-minutes,without-five-minutes\t12:35\n"
                "2027-02-12\th1448-09-05\tweekend\tfriday\tnone\t\n"));
        const QStringList text =
            belvor::calendar::calendarText(rows, QLocale(QLocale::English)).split(QLatin1Char('\n'));
        // Four line breaks give five pieces: the first day is in pieces 0 and 1, the second in 2
        // and 3.
        QCOMPARE(text.size(), 5);
        // U+2067 and U+2069 enclose the Arabic as a right-to-left isolate, which keeps it from
        // reordering the Latin text and digits beside it.
        QCOMPARE(text[0], QStringLiteral("Monday, February 8, 2027  \u20671 رمضان 1448 هـ\u2069"));
        QVERIFY2(text[1].contains(QStringLiteral("\u2067يوم دراسي\u2069 (ramadan)")), qPrintable(text[1]));
        QVERIFY2(text[1].endsWith(QStringLiteral("\u2067صلاة الظهر\u2069 12:35")), qPrintable(text[1]));
        QVERIFY2(text[3].contains(QStringLiteral("(friday)  \u2067بلا أجراس\u2069")), qPrintable(text[3]));
    }

    // --journal: the Hijri date (Umm al-Qura, as published) beside the day's
    // own, right to left.
    void theJournalsHeading() {
        // The list of entries is empty, and the heading must be there all the same.
        const QString report = belvor::journalReport(QDate(2024, 3, 11), {}, QLocale(QLocale::English));
        const QString heading = report.section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(heading.startsWith(QStringLiteral("Monday, March 11, 2024")), qPrintable(heading));
        QVERIFY2(heading.endsWith(QStringLiteral("  \u20671 رمضان 1445 هـ\u2069")), qPrintable(heading));
    }
};

QTEST_GUILESS_MAIN(CalendarReportTest)
#include "test_calendar_report.moc"
