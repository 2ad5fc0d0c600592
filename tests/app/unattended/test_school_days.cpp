/*
 * Checks how settings text becomes a calendar of school days, and how a run of dates becomes
 * orders to arm or silence the bells. Text goes through SettingsFile::parse and SchoolDays::from,
 * and complaints are read back from the settings object. DayArming is then driven with dates
 * alone, so no clock or timer is involved. Most cases are table rows around December 2026, and
 * their expected values rest on the real weekdays of those dates.
 */
#include "app/settings/SettingsFile.h"
#include "app/unattended/DayArming.h"
#include "app/unattended/SchoolDays.h"

#include <QtTest>

using belvor::DayArming;
using belvor::SchoolDays;
using belvor::SettingsFile;

// These stay at global scope, outside the unnamed namespace below, because the macro specialises a
// Qt template.
Q_DECLARE_METATYPE(SchoolDays::Kind)
Q_DECLARE_METATYPE(DayArming::Action)

namespace {
// Needs a real yyyy-MM-dd date. A mistyped one gives an invalid QDate and no error, and problems()
// would then skip its holiday check.
QDate d(const char* iso) {
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// The problems are copied only after SchoolDays::from has gone over the settings, so the list
// holds what either step reported.
SchoolDays fromText(const QString& text, QStringList* problems = nullptr) {
    SettingsFile settings = SettingsFile::parse(QStringLiteral("belvor.conf"), text);
    SchoolDays days = SchoolDays::from(settings);
    if (problems)
        *problems = settings.problems();
    return days;
}
} // namespace

// A slot ending in _data fills the table for the slot of the same name, which runs once per row.
// QFETCH finds a column by its variable's name, so the two must be renamed together.
class TestSchoolDays : public QObject {
    Q_OBJECT
private slots:
    void kinds_data() {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<SchoolDays::Kind>("kind");
        const QString none;
        // Wednesday to Saturday. The first two days are holidays, but 1 and 2 January are a Friday
        // and a Saturday and so count as Weekend.
        const QString yearEnd = QStringLiteral("[school]\nholidays = 2026-12-30..2027-01-02\n");
        // 2026-12-17 is a Thursday.
        QTest::newRow("thursday") << none << d("2026-12-17") << SchoolDays::Kind::SchoolDay;
        QTest::newRow("friday") << none << d("2026-12-18") << SchoolDays::Kind::Weekend;
        QTest::newRow("saturday") << none << d("2026-12-19") << SchoolDays::Kind::Weekend;
        QTest::newRow("sunday") << none << d("2026-12-20") << SchoolDays::Kind::SchoolDay;
        QTest::newRow("range, day before") << yearEnd << d("2026-12-29") << SchoolDays::Kind::SchoolDay;
        QTest::newRow("range, first day") << yearEnd << d("2026-12-30") << SchoolDays::Kind::Holiday;
        QTest::newRow("range, new year") << yearEnd << d("2027-01-01") << SchoolDays::Kind::Weekend;
        QTest::newRow("range, across the year") << yearEnd << d("2026-12-31") << SchoolDays::Kind::Holiday;
        QTest::newRow("range, last day") << yearEnd << d("2027-01-02") << SchoolDays::Kind::Weekend;
        QTest::newRow("range, day after") << yearEnd << d("2027-01-03") << SchoolDays::Kind::SchoolDay;
        // A holiday that falls on the weekend is a weekend day, and no school
        // day is lost for it.
        QTest::newRow("holiday on a friday") << QStringLiteral("[school]\nholidays = 2026-12-18\n")
                                             << d("2026-12-18") << SchoolDays::Kind::Weekend;
        QTest::newRow("day after a weekend holiday") << QStringLiteral("[school]\nholidays = 2026-12-18\n")
                                                     << d("2026-12-20") << SchoolDays::Kind::SchoolDay;
        // Heading, key and day names are matched whatever their case. The setting replaces the
        // default weekend instead of adding to it, so Friday becomes a school day.
        const QString satSun = QStringLiteral("[School]\nWeekend = Saturday, sunday\n");
        QTest::newRow("own weekend, friday") << satSun << d("2026-12-18") << SchoolDays::Kind::SchoolDay;
        QTest::newRow("own weekend, sunday") << satSun << d("2026-12-20") << SchoolDays::Kind::Weekend;
        // Repeated holidays lines add up: 2026-12-17 stands only on the second one, so keeping
        // just the first would fail here.
        QTest::newRow("holidays over lines")
            << QStringLiteral("[school]\nholidays = 2026-12-01\nholidays = 2026-12-17, 2026-12-24\n")
            << d("2026-12-17") << SchoolDays::Kind::Holiday;
    }
    void kinds() {
        QFETCH(QString, settings);
        QFETCH(QDate, date);
        QFETCH(SchoolDays::Kind, kind);
        QStringList problems;
        QCOMPARE(fromText(settings, &problems).kind(date), kind);
        QCOMPARE(problems, QStringList());
    }

    // Each bad line is named, and what it could not give keeps its default.
    void problems_data() {
        // The problem column holds only the start of the message: file name, line number counted
        // from 1, then the text at fault. Comments and headings count as lines, hence
        // belvor.conf:3 for the bad date. An invalid QDate means the row has no holiday to check.
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QDate>("holiday");
        QTest::newRow("bad weekend day")
            << QStringLiteral("[school]\nweekend = friday, funday\n")
            << QStringLiteral("belvor.conf:2: \"funday\" is not a day of the week") << QDate();
        QTest::newRow("bad date, the good one kept")
            << QStringLiteral("# holidays\n[school]\nholidays = 2026-02-30, 2026-12-24\n")
            << QStringLiteral("belvor.conf:3: \"2026-02-30\" is not a date") << d("2026-12-24");
        QTest::newRow("range backwards")
            << QStringLiteral("[school]\nholidays = 2027-01-02..2026-12-30\n")
            << QStringLiteral("belvor.conf:2: the range \"2027-01-02..2026-12-30\" ends before it starts")
            << QDate();
        QTest::newRow("not key = value")
            << QStringLiteral("[school]\nholidays 2026-12-24\n")
            << QStringLiteral("belvor.conf:2: \"holidays 2026-12-24\" is not") << QDate();
        // The holidays line under the broken heading must not bring a second complaint, since
        // problems() expects exactly one.
        QTest::newRow("broken heading")
            << QStringLiteral("[school\nholidays = 2026-12-24\n")
            << QStringLiteral("belvor.conf:1: \"[school\" is not a [section]") << QDate();
        QTest::newRow("unknown key") << QStringLiteral("[school]\nweekends = friday\n")
                                     << QStringLiteral("belvor.conf:2: [school] has no setting \"weekends\"")
                                     << QDate();
    }
    void problems() {
        QFETCH(QString, settings);
        QFETCH(QString, problem);
        QFETCH(QDate, holiday);
        QStringList problems;
        const SchoolDays days = fromText(settings, &problems);
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().startsWith(problem), qPrintable(problems.first()));
        // Holds for "friday, funday" too: the valid Friday is not kept alone, which would make
        // Saturday a school day.
        QCOMPARE(days.weekend(), (QSet<int>{Qt::Friday, Qt::Saturday}));
        if (holiday.isValid())
            QCOMPARE(days.kind(holiday), SchoolDays::Kind::Holiday);
    }

    // A weekend is taken whole or not at all; holidays item by item.
    void weekendAndHolidaysAsValues() {
        const auto weekend = SchoolDays::parseWeekend(QStringLiteral("Saturday, sunday"));
        QVERIFY(weekend.ok());
        QCOMPARE(*weekend, (QSet<int>{Qt::Saturday, Qt::Sunday}));
        const auto bad = SchoolDays::parseWeekend(QStringLiteral("friday, funday"));
        QVERIFY(!bad.ok());
        QCOMPARE(bad.error().number, platform::com::errc::InvalidPropertyValue);
        QVERIFY(bad.error().description.contains(QStringLiteral("funday")));

        // Good ranges and complaints come back side by side. A single date becomes a range that
        // starts and ends on the same day, and the month 13 is left out of the ranges and named in
        // the problems.
        const SchoolDays::Holidays holidays =
            SchoolDays::parseHolidays(QStringLiteral("2026-12-24, 2026-13-01, 2026-12-30..2027-01-02"));
        QCOMPARE(holidays.ranges, (QList<SchoolDays::Range>{{d("2026-12-24"), d("2026-12-24")},
                                                            {d("2026-12-30"), d("2027-01-02")}}));
        QCOMPARE(holidays.problems.size(), 1);
        QVERIFY(holidays.problems.first().contains(QStringLiteral("2026-13-01")));
    }

    void unreadableFileIsAProblem() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("belvor.conf"));
        // A folder cannot be opened for reading as a file even by root, whom missing permissions
        // would not stop.
        QVERIFY(QDir().mkdir(path)); // a folder where the file should be
        QCOMPARE(SettingsFile::read(path).problems().size(), 1);
        // A missing file is no problem, unlike one that is there and cannot be read.
        QCOMPARE(SettingsFile::read(dir.filePath(QStringLiteral("none.conf"))).problems(), QStringList());
    }

    // The days the clock shows, one look after another, and what each asks.
    void dayArming_data() {
        // The two lists pair up by position and must be equally long: the first date goes to
        // start(), the others to look().
        QTest::addColumn<QList<QDate>>("looks");
        QTest::addColumn<QList<DayArming::Action>>("actions");
        using A = DayArming::Action;
        // Starting on Wednesday, a school day, asks nothing, and neither does a second look at the
        // same date. Saturday asks for silence again although Friday already did.
        QTest::newRow("a week") << QList<QDate>{d("2026-12-16"), d("2026-12-16"), d("2026-12-17"),
                                                d("2026-12-18"), d("2026-12-19"), d("2026-12-20")}
                                << QList<A>{A::None, A::None, A::Arm, A::Silence, A::Silence, A::Arm};
        // Unlike a start on a school day, a start on Friday asks for silence at once.
        QTest::newRow("started on a weekend")
            << QList<QDate>{d("2026-12-18"), d("2026-12-18"), d("2026-12-20")}
            << QList<A>{A::Silence, A::None, A::Arm};
        // Set back across midnight and forward again: the new day once.
        QTest::newRow("clock set back across midnight")
            << QList<QDate>{d("2026-12-16"), d("2026-12-17"), d("2026-12-16"), d("2026-12-17")}
            << QList<A>{A::None, A::Arm, A::None, A::None};
        // A wake days later arms that day; the days slept through are skipped.
        QTest::newRow("wake after days")
            << QList<QDate>{d("2026-12-15"), d("2026-12-20")} << QList<A>{A::None, A::Arm};
        // A wrong date corrected arms the right day.
        QTest::newRow("wrong year corrected")
            << QList<QDate>{d("2030-01-01"), d("2026-12-17")} << QList<A>{A::None, A::Arm};
    }
    // A step back in time does not settle the answer by itself. Returning to a date already looked
    // at asks nothing, as with the 16th and 17th, while going from 2030 back to a date not yet
    // seen arms it.
    void dayArming() {
        QFETCH(QList<QDate>, looks);
        QFETCH(QList<DayArming::Action>, actions);
        // Default school days: Friday and Saturday off, no holidays. The braces matter, as round
        // brackets would declare a function here.
        DayArming arming{SchoolDays()};
        QList<DayArming::Action> got{arming.start(looks.first())};
        for (qsizetype i = 1; i < looks.size(); ++i)
            got.append(arming.look(looks.at(i)));
        QCOMPARE(got, actions);
    }
};

// A core application is enough, since nothing here opens a window.
QTEST_GUILESS_MAIN(TestSchoolDays)
#include "test_school_days.moc"
