// The journal: its fields, its file (append, rotation, a day read back, a
// file that blocks), its printed report and the command line that asks for it.
#include "app/CommandLine.h"
#include "app/journal/Journal.h"
#include "app/journal/JournalFile.h"
#include "app/journal/JournalReport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

using belvor::CommandLine;
using belvor::Journal;
using belvor::JournalEntry;
using belvor::JournalFile;
using belvor::SoundOutcome;

// Feeds events to a journal whose clock is a lambda and compares what its sinks, its file and its
// report give back. A test's sink collects the entries or writes them to a file; where the text
// form matters, it passes them through line() and fromLine() first. The blocking tests put a FIFO
// at the log's path, free the writer with unblock and join what came through the FIFO to what the
// plain file holds. The tests of player messages and command lines call their parsers directly.
// The tests share no state, so they can run in any order.
Q_DECLARE_METATYPE(CommandLine::Action)
Q_DECLARE_METATYPE(SoundOutcome)
Q_DECLARE_METATYPE(platform::mci::SinkFacts)

namespace {
// journal.log made a FIFO that nobody reads: opening it to write waits for a
// reader, as a hung network folder waits for its server.
bool makeFifo(const QString& folder) {
    // execute waits for the command and gives its exit code, or a negative number when it cannot
    // be started, so a system without mkfifo makes this false and the caller's QVERIFY stops the
    // test.
    return QProcess::execute(QStringLiteral("mkfifo"), {folder + QStringLiteral("/journal.log")}) == 0;
}

// Lets a writer waiting on the FIFO go on: takes what it writes into the
// FIFO and puts a plain file in the FIFO's place for what it writes next.
QByteArray unblock(const QString& folder) {
    const QString path = folder + QStringLiteral("/journal.log");
    QFile reader(path);
    if (!reader.open(QIODevice::ReadOnly)) // meets the writer's open
        return {};
    // Has to come between the open and the read. The open handle still reaches the FIFO, while the
    // writer's next open of this path no longer finds it. Removed after the read, the FIFO could
    // be opened for writing once more with no reader left, and the writer would wait again.
    QFile::remove(path);
    return reader.readAll(); // until the writer closes
}

// What reached the FIFO and then the file in its place.
QList<JournalEntry> writtenEntries(const QByteArray& intoFifo, const QString& folder, const QDate& date) {
    QList<JournalEntry> entries;
    // A piece that fromLine cannot read is skipped, such as the empty one that split leaves after
    // a closing line feed.
    for (const QByteArray& line : intoFifo.split('\n'))
        if (std::optional<JournalEntry> entry = JournalEntry::fromLine(QString::fromUtf8(line)))
            entries.append(*entry);
    // The FIFO's entries go first because they were written first, so the list keeps the order of
    // writing. The date picks entries from the file alone; those from the FIFO are all taken.
    return entries + JournalFile(folder).day(date);
}

// The same, one entry a line: "HH:mm kind first-field".
QStringList written(const QByteArray& intoFifo, const QString& folder, const QDate& date) {
    QStringList lines;
    // value(0) gives an empty string for an entry without fields, which leaves a space at the end:
    // the end entry reads "07:00 end ".
    for (const JournalEntry& e : writtenEntries(intoFifo, folder, date))
        lines.append(e.at.time().toString(QStringLiteral("HH:mm")) + QLatin1Char(' ') + e.kind +
                     QLatin1Char(' ') + e.fields.value(0));
    return lines;
}
} // namespace

// QtTest runs the private slots as tests. A slot whose name ends in _data fills a table instead,
// and the test of the same name then runs once for each row; the names and types in its QFETCH
// lines must match the columns.
class JournalTest : public QObject {
    Q_OBJECT
private slots:
    void fileKeepsDaysAndRotates() {
        QTemporaryDir dir;
        JournalFile file(dir.path(), 400, 3);
        QDateTime at(QDate(2026, 12, 17), QTime(7, 0));
        // Captures by reference, so moving the variable later moves the journal's clock with it.
        Journal journal([&at] { return at; });
        // A QVERIFY that fails in here leaves the lambda, not the test: the failure is recorded
        // and the test goes on.
        journal.addSink([&file](const JournalEntry& e) { QVERIFY(file.write(e)); });
        journal.sounded(belvor::bells::bell(1), at, SoundOutcome::Played);
        journal.sounded(belvor::bells::bell(12), at, SoundOutcome::FileMissing, QStringLiteral("Athan.wav"));
        at = at.addDays(1);
        // An end line such as "2026-12-18T07:00:00", a tab and "end" takes about 24 bytes, so 80
        // of them come to some 1900. Three files of 400 bytes hold about 1200, which is why the
        // two entries of the day before must be pushed out.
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
        // This clock gives a null time, yet the entry is found under December 17 below: sounded
        // dates its entry by the time it is passed, not by the clock.
        Journal j2([] { return QDateTime(); });
        j2.addSink([&small](const JournalEntry& e) { QVERIFY(small.write(e)); });
        j2.sounded(belvor::bells::bell(12), at, SoundOutcome::FileMissing, QStringLiteral("Athan.wav"));
        const QList<JournalEntry> day = small.day(QDate(2026, 12, 17));
        QCOMPARE(day.size(), 1);
        QVERIFY(day.first().trouble);
        // The fields of a sounded entry are the bell's number, its caption, the sound file, the
        // outcome and then the detail, so index 3 is the outcome.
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
        // Two ways to fail at two stages. A plain file at the folder's path stops the folder from
        // being made; a folder named journal.log lets that pass and stops the file from being
        // opened. Neither depends on permission bits, which would not hold back a test run as
        // root.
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
        const platform::com::Status written = file.write(entry);
        QVERIFY(!written.ok());
        QCOMPARE(written.number(), platform::com::errc::PathFileAccess);
        QVERIFY2(written.error().description.contains(said), qPrintable(written.error().description));
        // The failed write must not leave the object in a state where the next one reports success
        // while the obstacle is still there.
        QVERIFY(!file.write(entry).ok());
    }

    // A file that blocks (a FIFO nobody reads) holds no entry back: each
    // append returns at once and the other sinks hear every entry; what
    // waited reaches the file once it takes entries again.
    void aFileThatBlocksHoldsNothingBack() {
        QTemporaryDir dir;
        QVERIFY(makeFifo(dir.path()));
        // Held by pointer so that reset() can end it before the file is read back. The first sink
        // goes through this pointer for each entry, so the journal must be given no event after
        // the reset.
        auto file = std::make_unique<JournalFile>(dir.path());
        const QDateTime at(QDate(2026, 12, 17), QTime(7, 0));
        Journal journal([&at] { return at; });
        QList<JournalEntry> heard;
        journal.addSink([&file](const JournalEntry& e) { static_cast<void>(file->append(e)); });
        journal.addSink([&heard](const JournalEntry& e) { heard.append(e); });

        // On a thread of the test's own, so that an append that waits on the
        // FIFO fails the test instead of hanging it.
        std::atomic<bool> returned{false};
        // Until the join, journal and heard belong to this thread. The test's thread looks at
        // nothing but the flag meanwhile, which is why the flag is atomic and the others need no
        // lock.
        std::thread bells([&] {
            journal.started({QStringLiteral("belvor"), QStringLiteral("--arm")});
            journal.armed(belvor::Timetable::WithFiveMinutes, true);
            journal.sounded(belvor::bells::bell(1), at, SoundOutcome::Played);
            returned = true;
        });
        // The answer is kept and checked after the join. A check that failed here would return at
        // once and destroy a std::thread still joinable, which ends the whole program.
        const bool atOnce = QTest::qWaitFor([&returned] { return returned.load(); }, 2000);
        // Comes before the join: if an append did wait on the FIFO, this frees it, so the join can
        // return and the test can report the failure.
        const QByteArray intoFifo = unblock(dir.path());
        bells.join();
        QVERIFY2(atOnce, "an append waited on the journal's file");
        QCOMPARE(heard.size(), 3);
        QCOMPARE(heard.last().kind, Journal::kSounded);

        // Sent once the FIFO is out of the way, so this entry shows that the same object goes on
        // to write to the plain file.
        journal.ended();
        file.reset(); // waits for what is queued
        // The start entry's first field is "--arm": the program's name, first in the list given to
        // started, is not kept there.
        QCOMPARE(
            written(intoFifo, dir.path(), at.date()),
            (QStringList{QStringLiteral("07:00 start --arm"), QStringLiteral("07:00 armed with-five-minutes"),
                         QStringLiteral("07:00 sounded 1"), QStringLiteral("07:00 end ")}));
    }

    // Past the queue's bound, entries are dropped rather than held; once the
    // file takes entries again, one entry says how many were lost, in their
    // place, with the time of the first.
    void entriesPastTheBoundAreDroppedAndCounted() {
        QTemporaryDir dir;
        QVERIFY(makeFifo(dir.path()));
        QDateTime at(QDate(2026, 12, 17), QTime(7, 0));
        // The bound of 3 counts the entry being written as well as those behind it. Were it not
        // counted, bell 4 would still fit and the losses would be 2 instead of 3.
        JournalFile file(dir.path(), JournalFile::kMaxBytes, JournalFile::kKeep, 3);
        Journal journal([&at] { return at; });
        journal.addSink([&file](const JournalEntry& e) { file.append(e); });
        for (int bell = 1; bell <= 6; ++bell) { // 1 waits on the FIFO, 2 and 3 wait, 4 to 6 are dropped
            // Moved on before the bell, so bell 1 is stamped 07:01 and bell 6 07:06. With a minute
            // for each bell, the 07:04 on the dropped entry can be told to be the time of the
            // first loss.
            at = at.addSecs(60);
            journal.sounded(belvor::bells::bell(bell), at, SoundOutcome::Played);
        }
        const QByteArray intoFifo = unblock(dir.path());
        // Empties the queue before the end entry is added. Without the wait that entry could meet
        // a full queue and be lost too, and the count would be 4.
        QVERIFY(file.flush(5000));
        at = at.addSecs(60);
        journal.ended();
        QVERIFY(file.flush(5000));
        QCOMPARE(written(intoFifo, dir.path(), at.date()),
                 (QStringList{QStringLiteral("07:01 sounded 1"), QStringLiteral("07:02 sounded 2"),
                              QStringLiteral("07:03 sounded 3"), QStringLiteral("07:04 dropped 3"),
                              QStringLiteral("07:07 end ")}));
        // Index 3 is the dropped entry, which stands after the three bells that were kept. Its one
        // field is the count, from which sentence() makes the words.
        QCOMPARE(writtenEntries(intoFifo, dir.path(), at.date()).at(3).sentence(),
                 QStringLiteral("3 entries were not written to the journal's file"));
    }

    // A field never carries a control character into the journal: not to
    // the file, where it would break the line, nor to the system's log.
    void controlCharactersStayOut_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("kept");
        // The rows show two rules: a character that breaks a line or a column becomes a space, and
        // other control characters become U+FFFD, the replacement character, so that a reader can
        // see something stood there.
        QTest::newRow("tab") << QStringLiteral("a\tb") << QStringLiteral("a b");
        QTest::newRow("line feed") << QStringLiteral("a\nb") << QStringLiteral("a b");
        // The characters are replaced one by one, so the pair gives two spaces and the text keeps
        // its length.
        QTest::newRow("carriage return") << QStringLiteral("a\r\nb") << QStringLiteral("a  b");
        QTest::newRow("NUL") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))
                             << QString(QStringLiteral("a") + QChar(0xFFFD) + QStringLiteral("b"));
        // The hex escape ends at the bracket, which is no hex digit. Once ESC is replaced, the
        // rest is ordinary text that a terminal prints instead of obeying.
        QTest::newRow("escape") << QStringLiteral("a\x1b[2Jb")
                                << QString(QStringLiteral("a") + QChar(0xFFFD) + QStringLiteral("[2Jb"));
        // Nothing follows \x7f in this literal, since a "b" there would be read as one more digit
        // of the escape.
        QTest::newRow("delete") << QStringLiteral("a\x7f") << QString(QStringLiteral("a") + QChar(0xFFFD));
        QTest::newRow("C1 control") << QString(QStringLiteral("a") + QChar(0x9B))
                                    << QString(QStringLiteral("a") + QChar(0xFFFD));
        // U+0085 lies in the C1 range like the row above, but it ends a line, so it becomes a
        // space and not U+FFFD.
        QTest::newRow("next line") << QString(QStringLiteral("a") + QChar(0x85) + QStringLiteral("b"))
                                   << QStringLiteral("a b");
        QTest::newRow("line separator")
            << QString(QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b")) << QStringLiteral("a b");
        // U+200F, the right-to-left mark, is an invisible format character and not a control;
        // Arabic text needs it for its order, so it must come through unchanged.
        QTest::newRow("Arabic with its marks")
            << QString(QStringLiteral("بداية") + QChar(0x200F) + QStringLiteral(" 07:00"))
            << QString(QStringLiteral("بداية") + QChar(0x200F) + QStringLiteral(" 07:00"));
    }
    void controlCharactersStayOut() {
        QFETCH(QString, given);
        QFETCH(QString, kept);
        Journal journal([] { return QDateTime(QDate(2026, 12, 17), QTime(7, 0)); });
        QList<JournalEntry> heard;
        journal.addSink([&heard](const JournalEntry& e) { heard.append(e); });
        journal.settingsProblem(QStringLiteral("belvor.conf:3: \"%1\" is not \"key = value\"").arg(given));
        const QString expected = QStringLiteral("belvor.conf:3: \"%1\" is not \"key = value\"").arg(kept);
        QCOMPARE(heard.size(), 1);
        QCOMPARE(heard.first().fields, QStringList{expected});
        QCOMPARE(heard.first().sentence(), QStringLiteral("settings: ") + expected);
        const QString line = heard.first().line();
        // Time, kind and one field need exactly two tabs. A tab let through from the given text
        // would make three and split the field when the line is read back.
        QCOMPARE(line.count(QLatin1Char('\t')), 2);
        QCOMPARE(JournalEntry::fromLine(line)->fields, QStringList{expected});
    }

    void reportMarksWhatFailed() {
        QDateTime at(QDate(2026, 12, 17), QTime(7, 15, 30));
        QList<JournalEntry> entries;
        Journal journal([&at] { return at; });
        // Turns the entry into a line and back, so the report works from what a reader of the file
        // would get. The optional is dereferenced unchecked, so the line must be one that fromLine
        // accepts.
        journal.addSink(
            [&entries](const JournalEntry& e) { entries.append(*JournalEntry::fromLine(e.line())); });
        journal.armed(belvor::Timetable::WithFiveMinutes, true);
        journal.sounded(belvor::bells::bell(1), at, SoundOutcome::Played);
        journal.sounded(belvor::bells::bell(2), at, SoundOutcome::ServerUnreachable);
        const QString report = belvor::journalReport(at.date(), entries, QLocale(QLocale::English));
        const QStringList lines = report.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // With the blank lines dropped these are the heading, the armed entry, the two bells and
        // the totals, and the indexes below rest on that.
        QCOMPARE(lines.size(), 5);
        QVERIFY2(lines[0].contains(QStringLiteral("December 17, 2026")), qPrintable(lines[0]));
        QVERIFY(lines[2].contains(QStringLiteral("+ bell  1")));
        // U+2067 and U+2069 open and close a right-to-left isolate. Without them the Arabic
        // caption could reorder the digits and marks around it in a left-to-right line.
        QVERIFY(lines[2].contains(QChar(0x2067) + QStringLiteral("بداية الطابور") + QChar(0x2069)));
        QVERIFY(lines[3].contains(QStringLiteral("! bell  2")));
        QVERIFY(lines[3].endsWith(QStringLiteral("sound server not reachable")));
        // The captions end in one column, right-aligned.
        QCOMPARE(lines[2].indexOf(QChar(0x2069)), lines[3].indexOf(QChar(0x2069)));
        // The armed entry is in the list too but adds to neither number: the totals count
        // soundings.
        QCOMPARE(lines[4], QStringLiteral("  1 rang, 1 could not sound"));
    }

    // A time that came from elsewhere says from where, in the file, the
    // system's log and the report; a typed change reads as it always did.
    void aTimeFromElsewhereSaysFromWhere() {
        const QDateTime at(QDate(2026, 12, 17), QTime(7, 10));
        QList<JournalEntry> entries;
        Journal journal([&at] { return at; });
        journal.addSink(
            [&entries](const JournalEntry& e) { entries.append(*JournalEntry::fromLine(e.line())); });
        journal.timeChanged(belvor::bells::bell(2), QStringLiteral("07:15"), QStringLiteral("07:20"));
        journal.timeTaken(belvor::bells::bell(3), QStringLiteral("08:00"), QStringLiteral("08:01"),
                          QStringLiteral("server a"));
        QCOMPARE(entries.size(), 2);
        // Number, caption, old time and new time. A typed change has no fifth field at all, not an
        // empty one, so its line keeps its form.
        QCOMPARE(entries[0].fields.size(), 4);
        // mid(2) passes over the bell's number and caption; the source comes last, so a reader of
        // the first four fields finds them where they are in a typed change.
        QCOMPARE(entries[1].fields.mid(2), (QStringList{"08:00", "08:01", "server a"}));
        QVERIFY2(entries[0].sentence().endsWith(QStringLiteral("to \"07:20\"")),
                 qPrintable(entries[0].sentence()));
        QVERIFY2(entries[1].sentence().endsWith(QStringLiteral("to \"08:01\" (from server a)")),
                 qPrintable(entries[1].sentence()));
        const QStringList lines = belvor::journalReport(at.date(), entries, QLocale(QLocale::English))
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines[1].endsWith(QStringLiteral("time \"07:15\" -> \"07:20\"")), qPrintable(lines[1]));
        QVERIFY2(lines[2].endsWith(QStringLiteral("time \"08:00\" -> \"08:01\" (from server a)")),
                 qPrintable(lines[2]));
    }

    // What the sound server told of a sounding decides its outcome: a sink
    // nobody can hear through, or a sound stopped before its end, is a failed
    // bell, marked "!" with its cause; a virtual sink is said, not failed.
    // Each keeps the server's facts as fields of their own.
    void soundingsAreJudgedByWhereTheyWent_data() {
        using platform::mci::SinkFacts;
        QTest::addColumn<SinkFacts>("facts");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("detail");
        // A sink that can be heard, the base of the rows below. Its port state is Unknown, which
        // must not count against it: the row "heard" expects a plain "played".
        SinkFacts speaker;
        speaker.connected = speaker.sinkKnown = speaker.started = true;
        speaker.sink = QStringLiteral("alsa_output.pci-0000_00_1f.3.analog-stereo");
        speaker.description = QStringLiteral("Built-in Audio");
        speaker.port = QStringLiteral("analog-output-speaker");
        speaker.portState = SinkFacts::Port::Unknown;
        speaker.seconds = speaker.played = 2;
        // Changes a copy, so what one row sets does not reach the next.
        const auto with = [&speaker](auto change) {
            SinkFacts f = speaker;
            change(f);
            return f;
        };
        QTest::newRow("heard") << speaker << "played"
                               << "";
        // A virtual sink is the one case here that has a detail and still counts as played, so the
        // report says where the sound went without marking the bell as failed.
        QTest::newRow("null sink") << with([](SinkFacts& f) { f.isVirtual = true; }) << "played"
                                   << "on \"Built-in Audio\", a virtual sink with no speaker";
        QTest::newRow("muted") << with([](SinkFacts& f) { f.muted = true; }) << "muted"
                               << "\"Built-in Audio\" is muted";
        QTest::newRow("stream muted") << with([](SinkFacts& f) { f.streamMuted = true; }) << "muted"
                                      << "the program's sound is muted on \"Built-in Audio\"";
        QTest::newRow("volume 0") << with([](SinkFacts& f) { f.volume = 0; }) << "volume zero"
                                  << "\"Built-in Audio\" is at volume 0";
        // Volumes are in percent. 0.3 is not zero but is judged and worded as 0, whereas the
        // sink's 5 two rows on is still heard.
        QTest::newRow("stream volume 0") << with([](SinkFacts& f) { f.streamVolume = 0.3; }) << "volume zero"
                                         << "the program's sound is at volume 0 on \"Built-in Audio\"";
        QTest::newRow("quiet is heard") << with([](SinkFacts& f) { f.volume = 5; }) << "played"
                                        << "";
        // Muted as well, to fix the order of the causes: the missing port is named first, since
        // unmuting would not make the sound heard.
        QTest::newRow("headphones out")
            << with([](SinkFacts& f) {
                   f.port = QStringLiteral("analog-output-headphones");
                   f.portState = SinkFacts::Port::Unavailable;
                   f.muted = true;
               })
            << "port unavailable"
            << "\"Built-in Audio\" plays to analog-output-headphones, which is not available (unplugged?)";
        // Muted too, and the cut wins. The detail sets the 0.4 s played against the 2 s of the
        // base's length.
        QTest::newRow("cut short") << with([](SinkFacts& f) {
            f.cutShort = true;
            f.played = 0.4;
            f.muted = true;
        }) << "cut short"
                                   << "the sound server stopped it after 0.4 of 2.0 s";
        // A negative played stands for a time not told, so the detail leaves the seconds out
        // instead of printing -1.
        QTest::newRow("cut short, untold") << with([](SinkFacts& f) {
            f.cutShort = true;
            f.played = -1;
        }) << "cut short"
                                           << "the sound server stopped it before its end";
        // With connected false there is nothing to judge by; the outcome stays played, with no
        // detail and no facts in the entry.
        QTest::newRow("never reached") << SinkFacts{} << "played"
                                       << "";
    }
    void soundingsAreJudgedByWhereTheyWent() {
        QFETCH(platform::mci::SinkFacts, facts);
        QFETCH(QString, outcome);
        QFETCH(QString, detail);
        // The outcome is worked out first because sinkDetail takes it along with the facts: the
        // words must explain the cause that was chosen, not another that also holds.
        const SoundOutcome judged = belvor::bells::outcomeOfSink(facts);
        QCOMPARE(Journal::outcomeText(judged), outcome);
        QCOMPARE(belvor::bells::sinkDetail(facts, judged), detail);

        const QDateTime at(QDate(2026, 12, 17), QTime(7, 15, 30));
        QList<JournalEntry> entries;
        Journal journal([&at] { return at; });
        journal.addSink(
            [&entries](const JournalEntry& e) { entries.append(*JournalEntry::fromLine(e.line())); });
        journal.sounded(belvor::bells::bell(1), at, judged, belvor::bells::sinkDetail(facts, judged), facts);
        QCOMPARE(entries.size(), 1);
        // The line has no field for trouble, so fromLine has to work it out again from the
        // outcome's text. An outcome whose words it did not know as a failure would lose its mark
        // on the way through the file.
        QCOMPARE(entries[0].trouble, outcome != QLatin1String("played"));
        QCOMPARE(entries[0].fields.value(3), outcome);
        QCOMPARE(entries[0].fields.value(4), detail);
        const QHash<QString, QString> told = Journal::sinkFactsOf(entries[0]);
        // The facts follow the detail, so with them an empty detail still takes up index 4.
        // Without them an empty detail is left out and the entry ends at the outcome, with four
        // fields.
        if (facts.connected) {
            QCOMPARE(told.value(QStringLiteral("sink")), facts.sink);
            QCOMPARE(told.value(QStringLiteral("cut-short")), facts.cutShort ? "yes" : "no");
            QCOMPARE(told.value(QStringLiteral("muted")), facts.muted ? "yes" : "no");
            QCOMPARE(told.value(QStringLiteral("virtual")), facts.isVirtual ? "yes" : "no");
        } else {
            QVERIFY(told.isEmpty());
            QCOMPARE(entries[0].fields.size(), 4);
        }
        const QString report = belvor::journalReport(at.date(), entries, QLocale(QLocale::English));
        const QString mark = entries[0].trouble ? QStringLiteral("! bell  1") : QStringLiteral("+ bell  1");
        QVERIFY2(report.contains(mark), qPrintable(report));
        // An outcome without a detail must not be searched for with "()", hence the condition.
        if (!detail.isEmpty())
            QVERIFY2(report.contains(QStringLiteral("%1 (%2)").arg(outcome, detail)), qPrintable(report));
    }

    // The facts as the journal keeps them, one "key=value" a field after the
    // detail; a line from before they were kept reads as it did.
    void sinkFactsInTheFile() {
        platform::mci::SinkFacts facts;
        facts.connected = facts.sinkKnown = facts.started = true;
        facts.sink = QStringLiteral("belvor_null");
        facts.description = QStringLiteral("Null Output = none");
        facts.volume = 40;
        facts.isVirtual = true;
        facts.seconds = 2;
        facts.played = 2;
        facts.underruns = 1;
        // The order is part of what is checked. No port has been set yet, so the list has neither
        // port= nor port-available=; both appear once the state and the name are given below.
        QCOMPARE(Journal::sinkFields(facts),
                 (QStringList{"sink=belvor_null", "description=Null Output = none", "muted=no", "volume=40%",
                              "virtual=yes", "stream-muted=no", "stream-volume=100%", "started=yes",
                              "cut-short=no", "length=2.00", "played=2.00", "underruns=1"}));
        facts.portState = platform::mci::SinkFacts::Port::Unavailable;
        facts.port = QStringLiteral("hdmi-output-0");
        QVERIFY(Journal::sinkFields(facts).contains(QStringLiteral("port-available=no")));
        QVERIFY(Journal::sinkFields(facts).contains(QStringLiteral("port=hdmi-output-0")));
        QVERIFY(Journal::sinkFields({}).isEmpty());

        // Ends at the outcome: four fields, no detail and no facts. The outcome alone must settle
        // that it is no trouble.
        const std::optional<JournalEntry> old =
            JournalEntry::fromLine(QStringLiteral("2026-12-17T07:15:30\tsounded\t2\tx\tRing.wav\tplayed"));
        QVERIFY(old && !old->trouble);
        QVERIFY(Journal::sinkFactsOf(*old).isEmpty());
        // The fifth field is a detail and must not be taken for a fact.
        const std::optional<JournalEntry> oldFailed = JournalEntry::fromLine(
            QStringLiteral("2026-12-17T07:15:30\tsounded\t2\tx\tRing.wav\tfile missing\tRing.wav"));
        QVERIFY(oldFailed && oldFailed->trouble);
        QVERIFY(Journal::sinkFactsOf(*oldFailed).isEmpty());
        // The two tabs in a row are an empty detail, which keeps the facts at index 5 and on. In
        // "sink=a=b" the first equals sign parts key from value and the rest belongs to the value,
        // giving "a=b"; the description "Null Output = none" above needs the same rule.
        const std::optional<JournalEntry> fresh = JournalEntry::fromLine(
            QStringLiteral("2026-12-17T07:15:30\tsounded\t2\tx\tRing.wav\tmuted\t\tsink=a=b\tmuted=yes"));
        QVERIFY(fresh && fresh->trouble);
        QCOMPARE(Journal::sinkFactsOf(*fresh).value(QStringLiteral("sink")), QStringLiteral("a=b"));
    }

    void outcomesFromThePlayersMessages_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<SoundOutcome>("outcome");
        QTest::newRow("unreadable") << QStringLiteral("cannot read the sound file: bad header")
                                    << SoundOutcome::FileUnreadable;
        QTest::newRow("no server") << QStringLiteral("no sound server: Connection refused")
                                   << SoundOutcome::ServerUnreachable;
        // Starts with the same words as the row before, so the prefix cannot decide: "No such
        // entity" means a server that answered but has no sink, "Connection refused" one that was
        // not reached.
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
        // How many timetables were collected. It is checked for failing lines too, so the rows
        // also fix what is left in arm after an error.
        QTest::addColumn<int>("armed");
        using A = CommandLine::Action;
        QTest::newRow("nothing") << QStringList{} << A::Run << 0;
        QTest::newRow("arm") << QStringList{"--arm", "with-five-minutes"} << A::Run << 1;
        // The option may be repeated, and its values add up instead of the last one winning.
        QTest::newRow("arm both") << QStringList{"--arm", "with-five-minutes", "--arm",
                                                 "without-five-minutes"}
                                  << A::Run << 2;
        QTest::newRow("arm unknown") << QStringList{"--arm", "weekly"} << A::Error << 0;
        QTest::newRow("arm nothing") << QStringList{"--arm"} << A::Error << 0;
        // --arm without its value is an error in the row above; after --help it no longer matters.
        // The next row shows the same for --version before an unknown option.
        QTest::newRow("help") << QStringList{"--help", "--arm"} << A::Help << 0;
        QTest::newRow("version") << QStringList{"--version", "--ring"} << A::Version << 0;
        QTest::newRow("journal") << QStringList{"--journal"} << A::Journal << 0;
        QTest::newRow("journal date") << QStringList{"--journal", "2026-12-17"} << A::Journal << 0;
        // The date has to be in the form 2026-12-17; another form is refused and not taken as
        // today.
        QTest::newRow("journal bad date") << QStringList{"--journal", "17/12"} << A::Error << 0;
        QTest::newRow("autostart off") << QStringList{"--autostart", "off"} << A::Autostart << 0;
        // The two options exclude each other, yet the timetable already read stays in arm. A
        // caller therefore has to look at action before it uses arm.
        QTest::newRow("autostart with arm")
            << QStringList{"--autostart", "off", "--arm", "with-five-minutes"} << A::Error << 1;
        QTest::newRow("unknown") << QStringList{"--ring"} << A::Error << 0;
    }
    void commandLines() {
        QFETCH(QStringList, args);
        QFETCH(CommandLine::Action, action);
        QFETCH(int, armed);
        // The program's name goes in front, as in argv, because the parser takes the whole list.
        const CommandLine line = belvor::parseCommandLine(QStringList{"belvor"} + args);
        QCOMPARE(line.action, action);
        QCOMPARE(line.arm.size(), armed);
        // The error text and the Error action go together both ways: a failure has words for the
        // user, and a success leaves none behind.
        QCOMPARE(line.error.isEmpty(), action != CommandLine::Action::Error);
    }

    void helpListsEveryOption() {
        for (const char* option : {"--arm", "--autostart", "--journal", "--version", "--help"})
            QVERIFY(belvor::commandLineHelp().contains(QLatin1String(option)));
    }

    // The version is the one of the changelog's first entry, "belvor (VERSION) ...".
    void versionIsTheChangelogs() {
        // The variable must name the source folder. Unset, it gives an empty string, the path
        // becomes /debian/changelog and the open below normally fails.
        QFile changelog(qEnvironmentVariable("BELVOR_TEST_SOURCE_DIR") + "/debian/changelog");
        QVERIFY(changelog.open(QIODevice::ReadOnly));
        const QString head = QString::fromUtf8(changelog.readLine());
        // Takes what follows the first "(" and then cuts it at the first ")": "belvor (X)
        // unstable" gives "X) unstable" and then "X". A line without brackets gives an empty
        // string, which the next check catches.
        const QString version = head.section('(', 1).section(')', 0, 0);
        QVERIFY(!version.isEmpty());
        QCOMPARE(belvor::commandLineVersion(), "belvor " + version + "\n");
    }
};

// Makes a QCoreApplication, so the tests run without a display, while QProcess and the waiting in
// qWaitFor still have the application object and event handling they use.
QTEST_GUILESS_MAIN(JournalTest)
#include "test_journal.moc"
