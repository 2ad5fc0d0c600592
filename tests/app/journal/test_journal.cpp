// The journal's file (append, rotation, a day read back), its printed report
// and the command line that asks for it.
#include "app/CommandLine.h"
#include "app/journal/Journal.h"
#include "app/journal/JournalFile.h"
#include "app/journal/JournalReport.h"

#include <QTemporaryDir>
#include <QtTest>

using belvor::CommandLine;
using belvor::Journal;
using belvor::JournalEntry;
using belvor::JournalFile;
using belvor::SoundOutcome;

Q_DECLARE_METATYPE(CommandLine::Action)
Q_DECLARE_METATYPE(SoundOutcome)

class JournalTest : public QObject {
    Q_OBJECT
private slots:
    void fileKeepsDaysAndRotates() {
        QTemporaryDir dir;
        JournalFile file(dir.path(), 400, 3);
        QDateTime at(QDate(2026, 12, 17), QTime(7, 0));
        Journal journal([&at] { return at; });
        journal.addSink([&file](const JournalEntry& e) { QVERIFY(file.append(e)); });
        journal.sounded(belvor::bells::bell(1), at, SoundOutcome::Played);
        journal.sounded(belvor::bells::bell(12), at, SoundOutcome::FileMissing, QStringLiteral("Athan.wav"));
        at = at.addDays(1);
        for (int i = 0; i < 80; ++i)
            journal.ended();
        // Never more than `keep` files, none much over the limit.
        QDir folder(dir.path());
        QCOMPARE(folder.entryList(QDir::Files).size(), 3);
        for (const QFileInfo& f : folder.entryInfoList(QDir::Files))
            QVERIFY(f.size() < 400 + 100);
        // The newest day is whole; the oldest is gone with the dropped file.
        QVERIFY(file.day(QDate(2026, 12, 18)).size() >= 10);
        QCOMPARE(file.day(QDate(2026, 12, 17)).size(), 0);

        QTemporaryDir other;
        JournalFile small(other.path());
        at = QDateTime(QDate(2026, 12, 17), QTime(7, 0));
        Journal j2([] { return QDateTime(); });
        j2.addSink([&small](const JournalEntry& e) { QVERIFY(small.append(e)); });
        j2.sounded(belvor::bells::bell(12), at, SoundOutcome::FileMissing, QStringLiteral("Athan.wav"));
        const QList<JournalEntry> day = small.day(QDate(2026, 12, 17));
        QCOMPARE(day.size(), 1);
        QVERIFY(day.first().trouble);
        QCOMPARE(day.first().fields.value(3), QStringLiteral("file missing"));
    }

    // An entry that cannot be written is a value with the system's words,
    // and the next entry tries again.
    void anEntryThatCannotBeWrittenSaysWhy_data() {
        QTest::addColumn<bool>("folderIsAFile"); // else the file is a folder
        QTest::addColumn<QString>("said");
        QTest::newRow("no folder") << true << QStringLiteral("cannot make");
        QTest::newRow("no file") << false << QStringLiteral("journal.log");
    }
    void anEntryThatCannotBeWrittenSaysWhy() {
        QFETCH(bool, folderIsAFile);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("state"));
        if (folderIsAFile) {
            QFile plain(folder);
            QVERIFY(plain.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkpath(folder + QStringLiteral("/journal.log")));
        }
        JournalFile file(folder);
        const JournalEntry entry{QDateTime(QDate(2026, 12, 17), QTime(7, 0)),
                                 Journal::kSettings,
                                 {QStringLiteral("belvor.conf:1: a problem")},
                                 true};
        const platform::com::Status written = file.append(entry);
        QVERIFY(!written.ok());
        QCOMPARE(written.number(), platform::com::errc::PathFileAccess);
        QVERIFY2(written.error().description.contains(said), qPrintable(written.error().description));
        QVERIFY(!file.append(entry).ok());
    }

    void reportMarksWhatFailed() {
        QDateTime at(QDate(2026, 12, 17), QTime(7, 15, 30));
        QList<JournalEntry> entries;
        Journal journal([&at] { return at; });
        journal.addSink(
            [&entries](const JournalEntry& e) { entries.append(*JournalEntry::fromLine(e.line())); });
        journal.armed(belvor::Timetable::WithFiveMinutes, true);
        journal.sounded(belvor::bells::bell(1), at, SoundOutcome::Played);
        journal.sounded(belvor::bells::bell(2), at, SoundOutcome::ServerUnreachable);
        const QString report = belvor::journalReport(at.date(), entries, QLocale(QLocale::English));
        const QStringList lines = report.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        QVERIFY2(lines[0].contains(QStringLiteral("December 17, 2026")), qPrintable(lines[0]));
        QVERIFY(lines[2].contains(QStringLiteral("+ bell  1")));
        QVERIFY(lines[2].contains(QChar(0x2067) + QStringLiteral("بداية الطابور") + QChar(0x2069)));
        QVERIFY(lines[3].contains(QStringLiteral("! bell  2")));
        QVERIFY(lines[3].endsWith(QStringLiteral("sound server not reachable")));
        // The captions end in one column, right-aligned.
        QCOMPARE(lines[2].indexOf(QChar(0x2069)), lines[3].indexOf(QChar(0x2069)));
        QCOMPARE(lines[4], QStringLiteral("  1 rang, 1 could not sound"));
    }

    void outcomesFromThePlayersMessages_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<SoundOutcome>("outcome");
        QTest::newRow("unreadable") << QStringLiteral("cannot read the sound file: bad header")
                                    << SoundOutcome::FileUnreadable;
        QTest::newRow("no server") << QStringLiteral("no sound server: Connection refused")
                                   << SoundOutcome::ServerUnreachable;
        QTest::newRow("no sink") << QStringLiteral("no sound server: No such entity")
                                 << SoundOutcome::NoSoundDevice;
        QTest::newRow("stopped") << QStringLiteral("the sound server stopped: Connection terminated")
                                 << SoundOutcome::ServerUnreachable;
    }
    void outcomesFromThePlayersMessages() {
        QFETCH(QString, message);
        QFETCH(SoundOutcome, outcome);
        QCOMPARE(belvor::bells::outcomeOfError(message), outcome);
    }

    void commandLines_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<CommandLine::Action>("action");
        QTest::addColumn<int>("armed");
        using A = CommandLine::Action;
        QTest::newRow("nothing") << QStringList{} << A::Run << 0;
        QTest::newRow("arm") << QStringList{"--arm", "with-five-minutes"} << A::Run << 1;
        QTest::newRow("arm both") << QStringList{"--arm", "with-five-minutes", "--arm",
                                                 "without-five-minutes"}
                                  << A::Run << 2;
        QTest::newRow("arm unknown") << QStringList{"--arm", "weekly"} << A::Error << 0;
        QTest::newRow("arm nothing") << QStringList{"--arm"} << A::Error << 0;
        QTest::newRow("help") << QStringList{"--help", "--arm"} << A::Help << 0;
        QTest::newRow("journal") << QStringList{"--journal"} << A::Journal << 0;
        QTest::newRow("journal date") << QStringList{"--journal", "2026-12-17"} << A::Journal << 0;
        QTest::newRow("journal bad date") << QStringList{"--journal", "17/12"} << A::Error << 0;
        QTest::newRow("autostart off") << QStringList{"--autostart", "off"} << A::Autostart << 0;
        QTest::newRow("autostart with arm")
            << QStringList{"--autostart", "off", "--arm", "with-five-minutes"} << A::Error << 1;
        QTest::newRow("unknown") << QStringList{"--ring"} << A::Error << 0;
    }
    void commandLines() {
        QFETCH(QStringList, args);
        QFETCH(CommandLine::Action, action);
        QFETCH(int, armed);
        const CommandLine line = belvor::parseCommandLine(QStringList{"belvor"} + args);
        QCOMPARE(line.action, action);
        QCOMPARE(line.arm.size(), armed);
        QCOMPARE(line.error.isEmpty(), action != CommandLine::Action::Error);
    }

    void helpListsEveryOption() {
        for (const char* option : {"--arm", "--autostart", "--journal", "--help"})
            QVERIFY(belvor::commandLineHelp().contains(QLatin1String(option)));
    }
};

QTEST_GUILESS_MAIN(JournalTest)
#include "test_journal.moc"
