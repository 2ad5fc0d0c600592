// The [place] and [timetables] sections: good files, the rules' order of
// precedence, and each bad line named with its file and line while that
// setting keeps its default.
#include "app/calendar/CalendarSettings.h"
#include "app/settings/SettingsFile.h"
#include "app/unattended/DayPlan.h"

#include <QtTest>

using belvor::SettingsFile;
using belvor::Timetable;
using belvor::calendar::CalendarSettings;
using belvor::calendar::DayChoice;

namespace {
// The text is handed to parse() directly; this name comes back at the head of each problem, as in
// "belvor.conf:2: ".
const QString kPath = QStringLiteral("belvor.conf");

// A text that is not an ISO date gives an invalid QDate without any message, so a slip in a
// literal shows only as a failed comparison.
QDate d(const char* text) {
    return QDate::fromString(QLatin1String(text), Qt::ISODate);
}

constexpr Timetable kWith = Timetable::WithFiveMinutes;
constexpr Timetable kWithout = Timetable::WithoutFiveMinutes;
} // namespace

// Each test writes a small settings text, parses it into a SettingsFile and hands that to
// CalendarSettings::from, and to SchoolDays::from where holidays matter. Problems are collected in
// the file object, so problems() is read after the from() calls. The results are then put to use:
// rules.choose picks the timetables of one date, and planDay combines the rules with the days off.
class CalendarSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void aPlace() {
        SettingsFile file =
            SettingsFile::parse(kPath, QStringLiteral("[place]\nlatitude = 21.427009\n"
                                                      "longitude = 39.828685\nnoon-minutes = 2\n"
                                                      "hijri-offset = -1\n"));
        const CalendarSettings settings = CalendarSettings::from(file);
        // Comparing with an empty list, and not just its size, makes a failure print the
        // unexpected problem.
        QCOMPARE(file.problems(), QStringList{});
        // This has to come before the lines that dereference place: a failed QVERIFY leaves the
        // function.
        QVERIFY(settings.place);
        QCOMPARE(settings.place->latitude, 21.427009);
        QCOMPARE(settings.place->longitude, 39.828685);
        QCOMPARE(settings.place->noonMinutes, 2);
        QCOMPARE(settings.hijri.offset(), -1);
        // Without a [timetables] section there are no rules at all, which isSet() tells apart from
        // rules that do not match a day.
        QVERIFY(!settings.rules.isSet());
    }

    // The example of the documentation, around Ramadan 1448 (2027-02-08 to
    // 2027-03-09): 2027-02-04 is a Thursday.
    void theRulesOrder_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QList<Timetable>>("timetables");
        QTest::newRow("a Monday") << d("2027-02-01") << "default" << QList<Timetable>{kWith};
        QTest::newRow("a Thursday") << d("2027-02-04") << "thursday" << QList<Timetable>{kWithout};
        QTest::newRow("the last of Sha'ban") << d("2027-02-07") << "default" << QList<Timetable>{kWith};
        QTest::newRow("1 Ramadan") << d("2027-02-08") << "ramadan" << QList<Timetable>{kWith, kWithout};
        // This day matches both "thursday" and "ramadan"; the month goes before the weekday.
        QTest::newRow("a Thursday of Ramadan")
            << d("2027-02-11") << "ramadan" << QList<Timetable>{kWith, kWithout};
        // Three rules match here: the range, "ramadan" and "default". The range wins, and the
        // choice names it just as the file writes it.
        QTest::newRow("exams in Ramadan")
            << d("2027-02-15") << "2027-02-14..2027-02-18" << QList<Timetable>{kWithout};
        // 2027-02-16 also lies within 2027-02-14..2027-02-18, but one day is shorter than five.
        // The empty list is the rule's "none", a decision to ring nothing.
        QTest::newRow("the shorter range") << d("2027-02-16") << "2027-02-16" << QList<Timetable>{};
        // 1 Ramadan is 2027-02-08, so 28 days later is the 29th. A single Hijri day goes before
        // the month it lies in, as a Gregorian one does.
        QTest::newRow("a Hijri day") << d("2027-03-08") << "h1448-09-29" << QList<Timetable>{};
    }

    void theRulesOrder() {
        QFETCH(QDate, date);
        QFETCH(QString, rule);
        QFETCH(QList<Timetable>, timetables);
        // The lines are deliberately out of order. Taking the first match would give "ramadan" on
        // 2027-02-15, and taking the last would give "default" on 2027-02-04; both rows would
        // fail.
        SettingsFile file =
            SettingsFile::parse(kPath, QStringLiteral("[timetables]\n"
                                                      "2027-02-16 = none\n"
                                                      "ramadan = with-five-minutes, without-five-minutes\n"
                                                      "thursday = without-five-minutes\n"
                                                      "2027-02-14..2027-02-18 = without-five-minutes\n"
                                                      "default = with-five-minutes\n"
                                                      "h1448-09-29 = none\n"));
        const CalendarSettings settings = CalendarSettings::from(file);
        QCOMPARE(file.problems(), QStringList{});
        // The last argument stands for --arm. It holds the same timetable as the default rule, so
        // on a plain Monday only the rule's name, "default" and not "arm", shows which of them
        // decided.
        QCOMPARE(settings.rules.choose(date, settings.hijri, {kWith}), (DayChoice{timetables, rule}));
    }

    // Without a rule for the day, the command line's --arm decides; weekend
    // days and holidays stay off whatever the rules say.
    void theCommandLineAndDaysOff() {
        // One file serves two readers: SchoolDays takes the holidays from [school],
        // CalendarSettings the rules from [timetables].
        SettingsFile file = SettingsFile::parse(
            kPath, QStringLiteral("[school]\nholidays = h*-10-01..h*-10-03\n[timetables]\nramadan = none\n"));
        belvor::SchoolDays days = belvor::SchoolDays::from(file);
        const CalendarSettings settings = CalendarSettings::from(file);
        QCOMPARE(file.problems(), QStringList{});
        // days is captured by reference, so calls made after setHijri() below plan with the new
        // offset.
        const auto plan = [&](const char* date) {
            return belvor::planDay(d(date), days, settings.rules, {kWithout});
        };
        QCOMPARE(plan("2027-02-01").choice, (DayChoice{{kWithout}, QStringLiteral("arm")}));
        // "none" is an answer of its own: the empty list must not fall through to the timetable
        // armed on the command line.
        QCOMPARE(plan("2027-02-08").choice, (DayChoice{{}, QStringLiteral("ramadan")}));
        QCOMPARE(plan("2027-02-05").kind, belvor::SchoolDays::Kind::Weekend);
        // On a weekend day the weekday's name stands where a rule's would, so the reason for the
        // silence can still be shown.
        QCOMPARE(plan("2027-02-05").choice, (DayChoice{{}, QStringLiteral("friday")}));
        // Eid al-Fitr 1448: 1 Shawwal is 2027-03-09 in the table, a Tuesday.
        QCOMPARE(plan("2027-03-08").kind, belvor::SchoolDays::Kind::SchoolDay);
        QCOMPARE(plan("2027-03-09").kind, belvor::SchoolDays::Kind::Holiday);
        QCOMPARE(plan("2027-03-09").choice.rule, QStringLiteral("h*-10-01..h*-10-03"));
        // 2027-03-11 is 3 Shawwal, the last day of the range: both ends belong to it.
        QCOMPARE(plan("2027-03-11").kind, belvor::SchoolDays::Kind::Holiday);
        // Announced a day late: the offset moves the holiday with it.
        days.setHijri(belvor::calendar::Hijri(-1));
        QCOMPARE(plan("2027-03-09").kind, belvor::SchoolDays::Kind::SchoolDay);
        // With -1, 2027-03-09 takes the table's date of the day before, 29 Ramadan. planDay is
        // given no Hijri besides the one in days, so the same offset governs rules and holidays;
        // otherwise the day would be 1 Shawwal to the rules and "arm" would decide.
        QCOMPARE(plan("2027-03-09").choice, (DayChoice{{}, QStringLiteral("ramadan")}));
        QCOMPARE(plan("2027-03-10").kind, belvor::SchoolDays::Kind::Holiday);
    }

    // Each bad line: named with the file and its line, and what it set keeps
    // its default; the good lines around it are taken.
    void badLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("words");
        QTest::addColumn<bool>("placeSet");
        QTest::addColumn<int>("offset");
        const QString place = QStringLiteral("[place]\nlatitude = 21.4\nlongitude = 39.8\n");
        // A place needs both coordinates, so one refused value leaves it unset, although the
        // longitude is good.
        QTest::newRow("latitude beyond the pole") << "[place]\nlatitude = 95\nlongitude = 39.8\n"
                                                  << 2 << "from -90 to 90" << false << 0;
        QTest::newRow("longitude beyond the date line") << "[place]\nlatitude = 21.4\nlongitude = -181\n"
                                                        << 3 << "from -180 to 180" << false << 0;
        QTest::newRow("latitude not a number") << "[place]\nlatitude = 21,4\nlongitude = 39.8\n"
                                               << 2 << "is not a number" << false << 0;
        // A missing line has no number, so the problem is put on the latitude that needs it.
        QTest::newRow("no longitude") << "[place]\nlatitude = 21.4\n"
                                      << 2 << "needs a longitude" << false << 0;
        // The offset is separate from the coordinates: it falls back to 0 and the place stands.
        QTest::newRow("offset out of range") << place + "hijri-offset = 3\n"
                                             << 4 << "from -2 to 2" << true << 0;
        QTest::newRow("noon minutes not a number") << place + "noon-minutes = five\n"
                                                   << 4 << "stays 0" << true << 0;
        // The line after the unknown key is still read, hence the offset of 1.
        QTest::newRow("unknown place key") << place + "altitude = 300\nhijri-offset = 1\n"
                                           << 4 << "no setting \"altitude\"" << true << 1;
        QTest::newRow("a day that does not exist") << "[timetables]\n2027-02-30 = none\n"
                                                   << 2 << "does not exist" << false << 0;
        QTest::newRow("a Hijri month 13") << "[timetables]\nh1448-13-01 = none\n"
                                          << 2 << "does not exist" << false << 0;
        QTest::newRow("an unknown timetable") << "[timetables]\ndefault = with-ten-minutes\n"
                                              << 2 << "\"with-ten-minutes\" is not a timetable" << false << 0;
        QTest::newRow("an unknown weekday") << "[timetables]\nfunday = none\n"
                                            << 2 << "no rule \"funday\"" << false << 0;
        QTest::newRow("none and a timetable") << "[timetables]\nthursday = none, with-five-minutes\n"
                                              << 2 << "says none and names a timetable" << false << 0;
        QTest::newRow("a range backwards") << "[timetables]\n2027-01-21..2027-01-10 = none\n"
                                           << 2 << "ends before it starts" << false << 0;
        // The second line is the one reported, and its message points back to the first.
        QTest::newRow("a rule given twice") << "[timetables]\nramadan = none\nramadan = with-five-minutes\n"
                                            << 3 << "on line 2 already" << false << 0;
        QTest::newRow("a Hijri holiday that does not exist") << "[school]\nholidays = h1448-13-01\n"
                                                             << 2 << "does not exist" << false << 0;
    }

    void badLines() {
        QFETCH(QString, text);
        QFETCH(int, line);
        QFETCH(QString, words);
        QFETCH(bool, placeSet);
        QFETCH(int, offset);
        SettingsFile file = SettingsFile::parse(kPath, text);
        // The holidays are read here, not by CalendarSettings, so the [school] row needs this call
        // to produce its problem.
        const belvor::SchoolDays days = belvor::SchoolDays::from(file);
        const CalendarSettings settings = CalendarSettings::from(file);
        const QStringList problems = file.problems();
        // Exactly one: a refused latitude must not bring a second complaint that the latitude is
        // missing.
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().startsWith(QStringLiteral("belvor.conf:%1: ").arg(line)),
                 qPrintable(problems.first()));
        QVERIFY2(problems.first().contains(words), qPrintable(problems.first()));
        QCOMPARE(bool(settings.place), placeSet);
        QCOMPARE(settings.hijri.offset(), offset);
        // A broken rule is no rule: the command line decides.
        QCOMPARE(settings.rules.choose(d("2027-02-01"), settings.hijri, {kWith}).rule, QStringLiteral("arm"));
        QVERIFY(days.hijriHolidays().isEmpty());
    }

    // At the pole itself the sun still crosses the meridian: the place is
    // taken.
    void thePoles() {
        // Both limits are inclusive: -90 and 180 are taken, while badLines has 95 and -181
        // refused.
        SettingsFile file =
            SettingsFile::parse(kPath, QStringLiteral("[place]\nlatitude = -90\nlongitude = 180\n"));
        QVERIFY(CalendarSettings::from(file).place);
        QCOMPARE(file.problems(), QStringList{});
    }
};

QTEST_GUILESS_MAIN(CalendarSettingsTest)
#include "test_calendar_settings.moc"
