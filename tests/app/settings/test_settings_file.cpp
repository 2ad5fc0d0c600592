// The settings file as it is read: which lines are problems, and how many of
// them are told.
#include "app/settings/SettingsFile.h"

#include <QtTest>

using belvor::SettingsFile;

namespace {
// `count` lines that are none of the file's forms, after a good [school].
QString badLines(int count) {
    QString text = QStringLiteral("[school]\nweekend = friday, saturday\n");
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("\x01garbage %1\n").arg(i);
    return text;
}
} // namespace

class SettingsFileTest : public QObject {
    Q_OBJECT
private slots:
    // A few bad lines are named each; past that, one more problem counts the
    // rest, so that a broken file cannot flood the journal.
    void aBrokenFileTellsAFewLinesAndCountsTheRest_data() {
        QTest::addColumn<int>("bad");
        QTest::addColumn<QStringList>("told");
        const QString notKeyValue =
            QStringLiteral("belvor.conf:%1: \"\x01garbage %2\" is not \"key = value\"");
        QTest::newRow("one") << 1 << QStringList{notKeyValue.arg(3).arg(0)};
        QTest::newRow("five") << 5
                              << QStringList{notKeyValue.arg(3).arg(0), notKeyValue.arg(4).arg(1),
                                             notKeyValue.arg(5).arg(2), notKeyValue.arg(6).arg(3),
                                             notKeyValue.arg(7).arg(4)};
        QTest::newRow("six") << 6
                             << QStringList{
                                    notKeyValue.arg(3).arg(0), notKeyValue.arg(4).arg(1),
                                    notKeyValue.arg(5).arg(2), notKeyValue.arg(6).arg(3),
                                    notKeyValue.arg(7).arg(4), QStringLiteral("belvor.conf: 1 more problem")};
        QTest::newRow("twenty thousand")
            << 20000
            << QStringList{notKeyValue.arg(3).arg(0), notKeyValue.arg(4).arg(1),
                           notKeyValue.arg(5).arg(2), notKeyValue.arg(6).arg(3),
                           notKeyValue.arg(7).arg(4), QStringLiteral("belvor.conf: 19995 more problems")};
    }
    void aBrokenFileTellsAFewLinesAndCountsTheRest() {
        QFETCH(int, bad);
        QFETCH(QStringList, told);
        const SettingsFile settings = SettingsFile::parse(QStringLiteral("belvor.conf"), badLines(bad));
        QCOMPARE(settings.problems(), told);
        // The good lines are still read.
        QVERIFY(settings.value(QStringLiteral("school"), QStringLiteral("weekend")).has_value());
    }

    // Problems found later (by the readers of the values) are told after
    // those found before them, under the same limit; a reader that tells only
    // its own asks from where.
    void laterProblemsAreToldFromWhereTheReaderAsks() {
        SettingsFile settings = SettingsFile::parse(QStringLiteral("belvor.conf"), badLines(7));
        const int before = settings.problemCount();
        QCOMPARE(before, 7);
        settings.addProblem(40, QStringLiteral("[store] knows no key \"host\""));
        QCOMPARE(settings.problemCount(), 8);
        QCOMPARE(settings.problems(before),
                 QStringList{QStringLiteral("belvor.conf:40: [store] knows no key \"host\"")});
        QCOMPARE(settings.problems().size(), 6);
        QCOMPARE(settings.problems().last(), QStringLiteral("belvor.conf: 3 more problems"));
    }

    // A line is quoted in its problem, but not without end.
    void aLongLineIsQuotedShort() {
        const QString line = QStringLiteral("x").repeated(100000);
        const SettingsFile settings = SettingsFile::parse(QStringLiteral("belvor.conf"), line);
        QCOMPARE(settings.problems().size(), 1);
        QVERIFY2(settings.problems().first().size() < 200, qPrintable(settings.problems().first().left(300)));
    }

    // A key outside any section, or in a section belvor does not have, is
    // named; the section it belongs in is named too when belvor knows it.
    void aKeyOutsideItsSectionIsNamed_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("holidays before [school]")
            << QStringLiteral("holidays = 2026-12-24\n[school]\nweekend = friday\n")
            << QStringList{
                   QStringLiteral("belvor.conf:1: \"holidays\" stands before any [section] heading and is "
                                  "not used; it belongs under [school]")};
        QTest::newRow("server before [store]")
            << QStringLiteral("# shared\nserver = service=belvor\n")
            << QStringList{
                   QStringLiteral("belvor.conf:2: \"server\" stands before any [section] heading and is "
                                  "not used; it belongs under [store]")};
        QTest::newRow("unknown key before any heading")
            << QStringLiteral("colour = red\n")
            << QStringList{QStringLiteral(
                   "belvor.conf:1: \"colour\" stands before any [section] heading and is not used")};
        QTest::newRow("misspelt section")
            << QStringLiteral("[shcool]\nholidays = 2026-12-24\n")
            << QStringList{QStringLiteral(
                   "belvor.conf:1: belvor has no section [shcool] (it has [school], [store], [place] and "
                   "[timetables]); the lines under it are not used")};
        QTest::newRow("known sections, any case")
            << QStringLiteral("[School]\nweekend = friday\n[STORE]\n") << QStringList{};
        QTest::newRow("comments before the heading")
            << QStringLiteral("# belvor\n; settings\n\n[school]\nholidays = 2026-12-24\n") << QStringList{};
    }
    void aKeyOutsideItsSectionIsNamed() {
        QFETCH(QString, text);
        QFETCH(QStringList, told);
        QCOMPARE(SettingsFile::parse(QStringLiteral("belvor.conf"), text).problems(), told);
    }
};

QTEST_GUILESS_MAIN(SettingsFileTest)
#include "test_settings_file.moc"
