/*
 * Builds small school records by hand, judges them at a fixed clock and checks what comes out. A
 * record of spans (when a computer was alive and which bells it had armed) and soundings (what
 * became of a bell) goes through schoolGrid, and the grid then goes to schoolReportText or
 * schoolReportHtml. The clock is an argument, so no result depends on when the tests run. The
 * remaining tests check the text form of armed bells, there and back, and the command line options
 * that ask for the report. The tests share constants and no changing state, so their order does
 * not matter.
 */
#include "app/CommandLine.h"
#include "app/journal/SchoolReport.h"

#include <QtTest>

using belvor::SchoolCell;
using belvor::SchoolRecord;
using belvor::SchoolSounding;
using belvor::SchoolSpan;

namespace {
// The day of the records here; a clock on this same day decides whether a bell's minute has
// passed.
const QDate kDay(2026, 12, 17);
const QString kWithout = QStringLiteral("without-five-minutes");

// Computer "b" armed bells 17 (07:00) and 18 (07:02) at 06:58, as its
// alive marks show them.
SchoolSpan armedAt(const QString& first, const QString& last, const QString& armed) {
    // The span's order is computer, day, armed bells, first seen, last seen, while the parameters
    // put the armed bells last. All three are strings, so a swapped pair would still compile.
    return {QStringLiteral("b"), kDay, armed, first, last};
}

// One row of computer "b" in the without-five-minutes timetable. The sounding is stamped one
// second into its minute: "07:02" gives "07:02:01".
SchoolSounding sounding(int bell, const QString& minute, const QString& outcome, bool failed,
                        const QString& cause = {}) {
    return {QStringLiteral("b"),
            kDay,
            kWithout,
            bell,
            minute,
            minute + QStringLiteral(":01"),
            outcome,
            failed,
            cause};
}

// Newlines are let through because they separate the report's own lines; a tab or carriage return
// counts as a control. Other_Control leaves out format characters such as U+202E, which need a
// check of their own.
bool hasControl(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c != QLatin1Char('\n') && (c.category() == QChar::Other_Control);
    });
}
} // namespace

// Qt Test runs the private slots by name; a slot ending in _data supplies the rows, and its
// partner runs once for each row.
class SchoolReportTest : public QObject {
    Q_OBJECT
private slots:
    // What one computer's bell 18 (07:02) comes to, from what it recorded
    // and the reporting computer's clock.
    void eachBellIsJudged_data() {
        QTest::addColumn<QList<SchoolSpan>>("spans");
        QTest::addColumn<QList<SchoolSounding>>("soundings");
        QTest::addColumn<QString>("now");
        QTest::addColumn<int>("mark");
        QTest::addColumn<QString>("why");
        // Bell 17 drops out of the second mark because its 07:00 has passed by 07:00:10. Bell 18
        // stands in both, so it counts as armed from 06:58:10 and last seen at 07:01:10, which is
        // what the missed rows expect in their reason.
        const QString both = kWithout + QStringLiteral(":17=07:00,18=07:02");
        const QString second = kWithout + QStringLiteral(":18=07:02");
        const QList<SchoolSpan> armed{
            armedAt(QStringLiteral("06:58:10"), QStringLiteral("06:59:10"), both),
            armedAt(QStringLiteral("07:00:10"), QStringLiteral("07:01:10"), second)};
        QTest::newRow("rang") << armed << QList<SchoolSounding>{sounding(18, "07:02", "played", false)}
                              << "07:10" << int(SchoolCell::Rang) << "played";
        QTest::newRow("failed, with its cause")
            << armed << QList<SchoolSounding>{sounding(18, "07:02", "file unreadable", true, "Ring.wav: bad")}
            << "07:10" << int(SchoolCell::Failed) << "file unreadable (Ring.wav: bad)";
        QTest::newRow("a cause the journal names") // a cause this report does not know passes through
            << armed << QList<SchoolSounding>{sounding(18, "07:02", "sink muted", true, "alsa_output")}
            << "07:10" << int(SchoolCell::Failed) << "sink muted (alsa_output)";
        // At 07:04:00 bell 18 is missed, while the next row, one second earlier, still has it due.
        // The two rows together pin the end of the grace to two minutes after 07:02.
        QTest::newRow("missed: armed, passed, nothing")
            << armed << QList<SchoolSounding>{} << "07:04" << int(SchoolCell::Missed)
            << "armed at 06:58:10, its minute passed with no sounding recorded; last seen 07:01:10";
        QTest::newRow("within the grace: still due")
            << armed << QList<SchoolSounding>{} << "07:03:59" << int(SchoolCell::Due) << "";
        // The row is flagged as failed, yet the outcome "missed" must win over the flag and give
        // Missed, not Failed.
        QTest::newRow("missed, as it journalled itself")
            << armed << QList<SchoolSounding>{sounding(18, "07:02", "missed", true, "asleep")} << "07:10"
            << int(SchoolCell::Missed) << "missed (asleep)";
        // The span starts at 07:05, after 07:02, so silence is no fault. The bell still gets a row
        // in the grid, with an empty mark and no reason.
        QTest::newRow("armed after its minute: not expected")
            << QList<SchoolSpan>{armedAt(QStringLiteral("07:05:00"), QStringLiteral("07:09:00"), second)}
            << QList<SchoolSounding>{} << "07:10" << int(SchoolCell::None) << "";
        // With the first span's 07:30 the bell would not be due yet at 07:04; the later span's
        // 07:02 makes it missed. The arming time is still taken from the first span.
        QTest::newRow("moved through the server: its latest minute")
            << QList<SchoolSpan>{armedAt("06:58:10", "06:59:10", kWithout + ":18=07:30"),
                                 armedAt("07:00:10", "07:01:10", second)}
            << QList<SchoolSounding>{} << "07:04" << int(SchoolCell::Missed)
            << "armed at 06:58:10, its minute passed with no sounding recorded; last seen 07:01:10";
        // Both soundings land in one cell although their minutes differ. The cause is empty, so
        // the reason is the bare outcome without brackets.
        QTest::newRow("a failure outweighs a play")
            << armed
            << QList<SchoolSounding>{sounding(18, "07:02", "played", false),
                                     sounding(18, "07:03", "file missing", true)}
            << "07:10" << int(SchoolCell::Failed) << "file missing";
    }
    void eachBellIsJudged() {
        QFETCH(QList<SchoolSpan>, spans);
        QFETCH(QList<SchoolSounding>, soundings);
        QFETCH(QString, now);
        QFETCH(int, mark);
        QFETCH(QString, why);
        const SchoolRecord record{soundings, spans};
        // The length picks the format: "07:10" has five characters, "07:03:59" has eight. A format
        // that does not fit would give an invalid QTime and so the wrong clock.
        const belvor::SchoolGrid grid = belvor::schoolGrid(
            record, kDay, QDateTime(kDay, QTime::fromString(now, now.size() == 5 ? "HH:mm" : "HH:mm:ss")));
        // Bell 17 can have a row as well, so the row is looked up by bell number and not assumed.
        qsizetype row = -1;
        for (qsizetype r = 0; r < grid.rows.size(); ++r)
            if (grid.rows.at(r).bell == 18)
                row = r;
        // QVERIFY leaves the test when it fails, which keeps at(-1) from being reached below.
        QVERIFY(row >= 0);
        QCOMPARE(grid.computers, QStringList{QStringLiteral("b")});
        QCOMPARE(int(grid.cells.at(row).at(0).mark), mark);
        QCOMPARE(grid.cells.at(row).at(0).why, why);
    }

    // Two computers side by side: the marks in their columns, the last
    // seen, a line for each bell that did not ring, and the count.
    void theTextShowsTheSchoolSideBySide() {
        SchoolRecord record;
        const QString armed = kWithout + QStringLiteral(":17=07:00,18=07:02");
        record.spans = {{"a", kDay, armed, "06:58:00", "06:59:00"},
                        {"a", kDay, kWithout + ":18=07:02", "07:00:00", "07:05:00"},
                        {"b", kDay, armed, "06:58:05", "06:59:05"},
                        {"b", kDay, kWithout + ":18=07:02", "07:00:05", "07:01:05"}};
        // Computer b has no sounding for bell 18. By 07:10 that makes a's two bells failed, b's
        // bell 17 rung and b's bell 18 missed, which gives the count checked at the end: 1 rang, 2
        // could not sound, 1 missed.
        record.soundings = {
            {"a", kDay, kWithout, 17, "07:00", "07:00:02", "file unreadable", true, "Ring.wav"},
            {"a", kDay, kWithout, 18, "07:02", "07:02:02", "file unreadable", true, "Ring.wav"},
            {"b", kDay, kWithout, 17, "07:00", "07:00:03", "played", false, {}}};
        const QString text = belvor::schoolReportText(
            {belvor::schoolGrid(record, kDay, QDateTime(kDay, QTime(7, 10)))}, QLocale::c());
        const QStringList lines = text.split(QLatin1Char('\n'));
        // Finds the first line with this start and squeezes its column padding to single spaces,
        // so the checks do not depend on column widths. When nothing matches it returns an empty
        // string, which fails the check that follows.
        const auto lineOf = [&](const QString& start) {
            for (const QString& l : lines)
                if (l.trimmed().startsWith(start))
                    return l.simplified();
            return QString();
        };
        // The marks follow the computers' order, a then b: "!" could not sound, "+" rang, "?"
        // missed.
        QVERIFY2(lineOf("bell 17").endsWith(QStringLiteral("07:00 ! +")), qPrintable(text));
        QVERIFY2(lineOf("bell 18").endsWith(QStringLiteral("07:02 ! ?")), qPrintable(text));
        QCOMPARE(lineOf("last seen"), QStringLiteral("last seen 07:05:00 07:01:05"));
        QVERIFY2(lineOf("! a").startsWith(
                     QStringLiteral("! a without-five-minutes bell 17 07:00: file unreadable")),
                 qPrintable(text));
        QVERIFY2(lineOf("? b").startsWith(QStringLiteral("? b without-five-minutes bell 18 07:02: armed at")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("1 rang, 2 could not sound, 1 missed")), qPrintable(text));
    }

    // Rows of another computer with absurd values are cut and escaped, in
    // the text and in the page: nothing of them runs, breaks a line or
    // grows a cell without bound.
    void absurdRowsAreCutAndEscaped() {
        const QString longName = QString(10000, QLatin1Char('x'));
        const QString control = QStringLiteral("pc\x1b[31m\x07\r\n<script>alert(1)</script>");
        SchoolRecord record;
        // Out-of-range bell numbers, impossible or overlong minutes, empty fields, and a cause
        // made of 10000 right-to-left overrides.
        record.soundings = {{control, kDay, longName, 99999, "99:99", "99:99:99", "played\x01", false, "\t"},
                            {"b", kDay, kWithout, -3, QString(5000, QLatin1Char('9')), "", "", true,
                             QString(10000, QChar(0x202E))}};
        // The armed text mixes a bell with an impossible minute, an entry without "=", one with
        // nothing around it, and bare colons; the parser must get through all of them.
        record.spans = {{control, kDay, longName + ":1=99:99,x=,=", "zz", "\x1b"},
                        {"c", kDay, "::::", "", ""}};
        const belvor::SchoolGrid grid = belvor::schoolGrid(record, kDay, QDateTime(kDay, QTime(23, 0)));
        const QString text = belvor::schoolReportText({grid}, QLocale::c());
        const QString html = belvor::schoolReportHtml({grid});
        QVERIFY(!hasControl(text));
        QVERIFY(!hasControl(html));
        // A run of 100 x anywhere fails, so the 10000-character name must be cut shorter than
        // that.
        QVERIFY(!text.contains(longName.left(100)));
        QVERIFY(!html.contains(longName.left(100)));
        QVERIFY(!html.contains(QStringLiteral("<script>")));
        // Shows that the name was escaped and kept; the check before it would also pass if the
        // name had been dropped.
        QVERIFY(html.contains(QStringLiteral("&lt;script&gt;")));
        // This override would reverse the display of what follows it, and hasControl does not
        // catch it.
        QVERIFY(!text.contains(QChar(0x202E)));
        for (const QString& line : text.split(QLatin1Char('\n')))
            QVERIFY2(line.size() < 400, qPrintable(line.left(100)));
    }

    // The page stands alone: right to left, Arabic, no script or link to
    // anywhere, a cell per computer and bell with its colour and title.
    void thePageStandsAlone() {
        SchoolRecord record;
        record.spans = {{"a", kDay, kWithout + ":17=07:00", "06:58:00", "06:59:00"}};
        record.soundings = {{"a", kDay, kWithout, 17, "07:00", "07:00:02", "file missing", true, {}}};
        // The second grid is for the next day, for which the record holds nothing; it must still
        // get its section, hence the count of two.
        const QString html = belvor::schoolReportHtml(
            {belvor::schoolGrid(record, kDay, QDateTime(kDay, QTime(8, 0))),
             belvor::schoolGrid(record, kDay.addDays(1), QDateTime(kDay, QTime(8, 0)))});
        QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
        QVERIFY(html.contains(QStringLiteral("<html lang=\"ar\" dir=\"rtl\">")));
        // The title names the computer, the bell and its minute, then says in Arabic that it was
        // not heard. The match stops there, leaving the rest of the title open.
        QVERIFY(html.contains(QStringLiteral("<td class=\"failed\" title=\"a، الجرس 17 (07:00): لم يُسمع")));
        QCOMPARE(html.count(QStringLiteral("<section>")), 2);
        for (const char* outside : {"<script", "src=", "href=", "@import", "url("})
            QVERIFY2(!html.contains(QLatin1String(outside)), outside);
    }

    void armedBellsRoundTrip() {
        // Neighbouring bells of one timetable share a single "name:" group, with commas between
        // bells and a space between groups. Reading it back must give a flat list in the same
        // order, with the timetable restored on each bell.
        const QList<belvor::ArmedBell> bells{
            {kWithout, 17, "07:00"}, {kWithout, 18, "07:02"}, {"with-five-minutes", 1, "06:55"}};
        const QString text = belvor::armedText(bells);
        QCOMPARE(text, QStringLiteral("without-five-minutes:17=07:00,18=07:02 with-five-minutes:1=06:55"));
        const QList<belvor::ArmedBell> back = belvor::armedBells(text);
        QCOMPARE(back.size(), 3);
        QCOMPARE(back.at(1).bell, 18);
        QCOMPARE(back.at(1).minute, QStringLiteral("07:02"));
        QCOMPARE(back.at(2).timetable, QStringLiteral("with-five-minutes"));
    }

    void helpNamesTheSchoolOptions() {
        for (const char* option : {"--school", "--days", "--format=html"})
            QVERIFY(belvor::commandLineHelp().contains(QLatin1String(option)));
    }

    void schoolOptions_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("html");
        // An empty date stands for no date given: value_or(QDate()) and the parse of "" are both
        // null dates and compare equal.
        QTest::newRow("today") << QStringList{"--journal", "--school"} << true << "" << 1 << false;
        QTest::newRow("a date") << QStringList{"--journal", "--school", "2026-12-17"} << true << "2026-12-17"
                                << 1 << false;
        // Here the date follows --journal instead of --school, and must reach journalDate all the
        // same.
        QTest::newRow("a week as a page")
            << QStringList{"--journal", "2026-12-13", "--school", "--days", "7", "--format=html"} << true
            << "2026-12-13" << 7 << true;
        // In the rows that expect an error, the date, days and html values are fillers that are
        // not compared.
        QTest::newRow("bad date") << QStringList{"--journal", "--school", "17/12"} << false << "" << 1
                                  << false;
        QTest::newRow("no days") << QStringList{"--journal", "--school", "--days", "0"} << false << "" << 1
                                 << false;
        QTest::newRow("bad format") << QStringList{"--journal", "--school", "--format=pdf"} << false << ""
                                    << 1 << false;
        QTest::newRow("without --journal") << QStringList{"--school"} << false << "" << 1 << false;
        QTest::newRow("days without --school")
            << QStringList{"--journal", "--days", "7"} << false << "" << 1 << false;
    }
    void schoolOptions() {
        QFETCH(QStringList, args);
        QFETCH(bool, ok);
        QFETCH(QString, date);
        QFETCH(int, days);
        QFETCH(bool, html);
        // The parser expects the program name first, as in QCoreApplication::arguments().
        const belvor::CommandLine line = belvor::parseCommandLine(QStringList{"belvor"} + args);
        QCOMPARE(line.action == belvor::CommandLine::Action::Error, !ok);
        if (!ok)
            return;
        QVERIFY(line.school);
        QCOMPARE(line.journalDate.value_or(QDate()), QDate::fromString(date, Qt::ISODate));
        // Leaving out --days and asking for one day both pass here as 1.
        QCOMPARE(line.days.value_or(1), days);
        QCOMPARE(line.format == belvor::CommandLine::Format::Html, html);
    }
};

// Runs on a QCoreApplication, so no display is needed. The .moc include is required because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(SchoolReportTest)
#include "test_school_report.moc"
