// What the bells' core tells the journal and the data bars: the armed bells
// whose time can never ring, named at Run and in the bars, and a bell whose
// minute the clock passed between two ticks, sounded late or missed. The real
// schedule window over a copy of the shipped store, a fake clock, ticks
// delivered by hand.
#include "app/StartUp.h"
#include "app/bells/ScheduleWindow.h"
#include "app/common/FormNames.h"
#include "app/journal/JournalRecorder.h"
#include "app/journal/JournalReport.h"
#include "platform/data/DataControl.h"
#include "platform/kernel/Clock.h"
#include "platform/mci/SoundOutput.h"
#include "platform/mci/Sounding.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/TextBox.h"
#include "platform/toolkit/UiTimer.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingPlayer.h"
#include "tests/support/ScopedSeam.h"
#include "tests/support/TestEnv.h"
#include "tests/wickle/NimbelHost.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using belvor::Journal;
using belvor::JournalEntry;

namespace {
// Takes the sound at once and tells the facts it was given.
class TellingOutput final : public platform::mci::SoundOutput {
public:
    explicit TellingOutput(platform::mci::SinkFacts facts) : facts_(std::move(facts)) {}
    platform::com::Status open(int, int, const QString&) override { return {}; }
    platform::com::Status write(const float*, qint64) override { return {}; }
    void drain() override {}
    void discard() override {}
    platform::mci::SinkFacts facts() const override { return facts_; }

private:
    platform::mci::SinkFacts facts_;
};
} // namespace
using belvor::ScheduleWindow;
using belvor::Timetable;

class JournalRecorderTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        wickle::test::registerWickleForTests();
        belvor::defineForms();
    }

    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(QFile::copy(QDir(qEnvironmentVariable("BELVOR_BIN_DIR")).filePath("../workdir/db_taim.mdb"),
                            dir_->filePath("db_taim.mdb")));
        QDir::setCurrent(dir_->path());
        env_ = std::make_unique<belvor::test::TestEnv>();
        clock_.set(QDateTime(QDate(2026, 12, 17), QTime(7, 10, 30)));
        entries_.clear();
        window_ = static_cast<ScheduleWindow*>(platform::forms::load(belvor::formNames::schedule));
        window_->bells()->setPlayer(&player_);
        new belvor::JournalRecorder(window_->bells(), journal_);
    }

    void cleanup() {
        platform::forms::unload(belvor::formNames::schedule);
        env_.reset();
        QDir::setCurrent(QDir::tempPath());
        dir_.reset();
    }

    // Texts in other forms are kept as typed, never ring, and are named at
    // Run, in the journal (one entry each) and in the data bars, for the
    // timetable armed; an empty field is a bell not used. A time put right
    // leaves the bars; silenced, nothing is armed to name.
    void armedBellsThatCanNeverRingAreNamed() {
        const QList<std::pair<int, QString>> texts{
            {3, QStringLiteral("7:15")},  {5, QStringLiteral(" 07:15")}, {7, QStringLiteral("24:00")},
            {9, QStringLiteral("07.05")}, {11, QStringLiteral("٠٧:١٥")}, {2, QString()},
            {4, QStringLiteral("07:20")}, {17, QStringLiteral("7:15")}};
        for (const auto& [bell, text] : texts)
            edit(bell, text);
        entries_.clear();
        window_->bells()->run(Timetable::WithFiveMinutes);

        QStringList named;
        for (const JournalEntry& entry : entries_)
            if (entry.kind == Journal::kUnringable)
                named << entry.fields.value(0) + QLatin1Char('=') + entry.fields.value(2);
        QCOMPARE(named,
                 (QStringList{"3=7:15", "5= 07:15", "7=24:00", "9=07.05", QStringLiteral("11=٠٧:١٥")}));
        for (const JournalEntry& entry : entries_)
            if (entry.kind == Journal::kUnringable)
                QVERIFY(JournalEntry::fromLine(entry.line())->trouble);
        QCOMPARE(window_->field(3)->text(), QStringLiteral("7:15")); // kept as typed

        const QString bar = window_->binding(Timetable::WithFiveMinutes)->barText();
        QVERIFY2(bar.contains(QStringLiteral("3، 5، 7، 9، 11")), qPrintable(bar));
        QCOMPARE(window_->binding(Timetable::WithoutFiveMinutes)->barText().section(QLatin1Char(' '), 1),
                 bar.section(QLatin1Char(' '), 1));

        QList<JournalEntry> day;
        for (const JournalEntry& entry : entries_)
            day << *JournalEntry::fromLine(entry.line());
        const QString report = belvor::journalReport(QDate(2026, 12, 17), day, QLocale(QLocale::English));
        QVERIFY2(report.contains(QStringLiteral("! bell  3")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("\"24:00\" can never ring")), qPrintable(report));
        QVERIFY2(report.endsWith(QStringLiteral("0 rang, 0 could not sound, 5 can never ring\n")),
                 qPrintable(report));

        edit(3, QStringLiteral("07:15"));
        const QString after = window_->binding(Timetable::WithFiveMinutes)->barText();
        QVERIFY2(after.contains(QStringLiteral("5، 7، 9، 11")) && !after.contains(QStringLiteral("3،")),
                 qPrintable(after));
        window_->bells()->silence(Timetable::WithFiveMinutes, QStringLiteral("holiday"));
        QVERIFY2(!window_->binding(Timetable::WithFiveMinutes)->barText().contains(QStringLiteral("11")),
                 qPrintable(window_->binding(Timetable::WithFiveMinutes)->barText()));
    }

    // The store's remark and the bells' share the bars.
    void theStoresRemarkStays() {
        window_->bells()->setStoreRemark(QStringLiteral("offline"), QStringLiteral("the server is away"));
        edit(3, QStringLiteral("7:15"));
        window_->bells()->run(Timetable::WithFiveMinutes);
        const QString bar = window_->binding(Timetable::WithFiveMinutes)->barText();
        QVERIFY2(bar.contains(QStringLiteral("offline")) && bar.contains(QStringLiteral(": 3")),
                 qPrintable(bar));
        window_->bells()->setStoreRemark({}, {});
        QVERIFY(!window_->binding(Timetable::WithFiveMinutes)->barText().contains(QStringLiteral("offline")));
        QVERIFY(window_->binding(Timetable::WithFiveMinutes)->barText().contains(QStringLiteral(": 3")));
    }

    // A tick that finds a bell's minute passed: within two minutes of its end
    // the bell sounds, and the journal says how late; older, it is missed,
    // with the reason, as trouble.
    void passedMinutesAreJournalled() {
        edit(3, QStringLiteral("07:15"));
        edit(4, QStringLiteral("07:11"));
        window_->bells()->run(Timetable::WithFiveMinutes);
        entries_.clear();
        clock_.set(QDateTime(QDate(2026, 12, 17), QTime(7, 16, 2)));
        emit window_->timer(3)->tick();
        emit window_->timer(4)->tick();
        QCOMPARE(player_.calls.count(QStringLiteral("Command=play")), 1);

        QStringList lines;
        for (const JournalEntry& entry : entries_)
            lines << entry.line();
        const QString at = clock_.now().toString(Qt::ISODate);
        QCOMPARE(lines.value(0), QStringLiteral("%1\tlate\t3\tنهاية الحصة الأولى\t07:15\t2").arg(at));
        QVERIFY2(
            lines.value(2).startsWith(QStringLiteral("%1\tmissed\t4\tبداية الحصة الثانية\t07:11\tmissed: "
                                                     "its minute had ended 4 min before")
                                          .arg(at)),
            qPrintable(lines.value(2)));
        QVERIFY(JournalEntry::fromLine(lines.value(2))->trouble);
        QVERIFY(!JournalEntry::fromLine(lines.value(0))->trouble);

        QList<JournalEntry> day;
        for (const QString& line : lines)
            day << *JournalEntry::fromLine(line);
        const QString report = belvor::journalReport(QDate(2026, 12, 17), day, QLocale(QLocale::English));
        QVERIFY2(report.contains(QStringLiteral("07:15 rang 2 s after its minute")), qPrintable(report));
        QVERIFY2(report.endsWith(QStringLiteral("1 rang, 0 could not sound, 1 missed\n")),
                 qPrintable(report));
    }

    // The window's own player, its sound going to an output that plays it all
    // and tells what the server said: the bell's entry carries the facts and
    // the outcome they make, a failed bell for a muted sink, a good one for
    // the same sink unmuted.
    void theSinkDecidesTheOutcome_data() {
        QTest::addColumn<bool>("muted");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("muted") << true << "muted";
        QTest::newRow("heard") << false << "played";
    }
    void theSinkDecidesTheOutcome() {
        QFETCH(bool, muted);
        QFETCH(QString, outcome);
        QVERIFY(QFile::copy(QDir(qEnvironmentVariable("BELVOR_BIN_DIR")).filePath("../workdir/Ring.wav"),
                            dir_->filePath("Ring.wav")));
        platform::mci::SinkFacts facts;
        facts.connected = facts.sinkKnown = facts.started = true;
        facts.sink = QStringLiteral("speakers");
        facts.muted = muted;
        belvor::test::ScopedSeam<platform::mci::OutputFactory> output(
            platform::mci::setOutputFactory, [facts] { return std::make_unique<TellingOutput>(facts); });
        window_->bells()->setPlayer(nullptr);
        edit(3, QStringLiteral("07:15"));
        window_->bells()->run(Timetable::WithFiveMinutes);
        entries_.clear();
        clock_.set(QDateTime(QDate(2026, 12, 17), QTime(7, 15, 2)));
        emit window_->timer(3)->tick();
        QTRY_COMPARE_WITH_TIMEOUT(entries_.size(), 1, 10000);
        const JournalEntry& entry = entries_.first();
        QCOMPARE(entry.kind, Journal::kSounded);
        QCOMPARE(entry.fields.value(3), outcome);
        QCOMPARE(entry.trouble, muted);
        QCOMPARE(Journal::sinkFactsOf(entry).value(QStringLiteral("sink")), QStringLiteral("speakers"));
        QCOMPARE(Journal::sinkFactsOf(entry).value(QStringLiteral("muted")), muted ? "yes" : "no");
        QVERIFY(platform::mci::waitForNoSoundings(5000));
    }

private:
    // The bell's field typed into and left, as a user does.
    void edit(int bell, const QString& text) {
        window_->field(bell)->setText(text);
        emit window_->field(bell)->editingFinished();
    }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<belvor::test::TestEnv> env_;
    belvor::test::FakeClock clock_;
    belvor::test::ScopedSeam<const platform::Clock*> useClock_{platform::setClock, &clock_};
    belvor::test::RecordingPlayer player_;
    QList<JournalEntry> entries_;
    Journal journal_{[this] { return clock_.now(); }};
    ScheduleWindow* window_ = nullptr;

public:
    JournalRecorderTest() {
        journal_.addSink([this](const JournalEntry& e) { entries_.append(e); });
    }
};

QTEST_MAIN(JournalRecorderTest)
#include "test_journal_recorder.moc"
