// The program started armed and left alone: the schedule window loaded and
// Run pressed for each timetable, the timetables armed again when a school day
// begins and disarmed on other days, and the journal of what it did. The clock
// is a fake one, and ticks are delivered by hand.
#include "app/StartUp.h"
#include "app/bells/ScheduleWindow.h"
#include "app/bells/TrayControl.h"
#include "app/calendar/CalendarSettings.h"
#include "app/common/FormNames.h"
#include "app/journal/JournalRecorder.h"
#include "app/settings/SettingsFile.h"
#include "app/unattended/Unattended.h"
#include "platform/kernel/Clock.h"
#include "platform/mci/Player.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/TextBox.h"
#include "platform/toolkit/UiTimer.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeUiTime.h"
#include "tests/support/RecordingPlayer.h"
#include "tests/support/StoreHolder.h"
#include "tests/support/TestEnv.h"
#include "tests/wickle/NimbelHost.h"

#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using belvor::Journal;
using belvor::JournalEntry;
using belvor::ScheduleWindow;
using belvor::Timetable;
namespace forms = platform::forms;
namespace names = belvor::formNames;

namespace {
QList<int> armedBells(ScheduleWindow* w) {
    QList<int> armed;
    for (int bell = 1; bell <= 26; ++bell)
        if (w->timer(bell)->isEnabled())
            armed << bell;
    return armed;
}

QList<int> range(int from, int to) {
    QList<int> r;
    for (int i = from; i <= to; ++i)
        r << i;
    return r;
}

// 2026-12-17 is a Thursday.
QDateTime at(int day, int hour, int minute) {
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute, 30));
}
} // namespace

class UnattendedTest : public QObject {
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
        clock_.set(at(17, 6, 0));
        platform::setClock(&clock_);
        entries_.clear();
    }

    void cleanup() {
        env_.reset();
        platform::setClock(nullptr);
        QDir::setCurrent(QDir::tempPath());
        dir_.reset();
    }

    void startsArmedInTheTray() {
        auto* unattended =
            belvor::Unattended::start({Timetable::WithFiveMinutes, Timetable::WithoutFiveMinutes}, {});
        QVERIFY(unattended);
        auto* w = static_cast<ScheduleWindow*>(forms::find(names::schedule));
        QVERIFY(w);
        QVERIFY(!w->isVisible());
        QVERIFY(!forms::isLoaded(names::mainWindow));
        QCOMPARE(armedBells(w), range(1, 26));
        QVERIFY(unattended->minuteTimer()->isEnabled());
        QCOMPARE(unattended->minuteTimer()->interval(), 60000);
    }

    // Thursday rings, Friday and Saturday and a holiday stay silent even for a
    // bell left armed, Sunday rings again; each bell once a day.
    void aSchoolWeek() {
        belvor::SchoolDays days;
        days.setHolidays({{QDate(2026, 12, 21), QDate(2026, 12, 21)}});
        auto* unattended = belvor::Unattended::start({Timetable::WithoutFiveMinutes}, days);
        auto* w = static_cast<ScheduleWindow*>(forms::find(names::schedule));
        belvor::test::RecordingPlayer player;
        w->bells()->setPlayer(&player);
        w->field(17)->setText(QStringLiteral("07:00"));
        w->field(18)->setText(QStringLiteral("13:00"));

        // One day: a look at midnight, then the ticks of bells 17 and 18 at
        // their minutes (each rings only while armed). Returns who rang.
        auto day = [&](int date) {
            clock_.set(at(date, 0, 0));
            unattended->look();
            QList<int> rang;
            for (int bell : {17, 18}) {
                clock_.set(at(date, bell == 17 ? 7 : 13, 0));
                const qsizetype before = player.calls.size();
                if (w->timer(bell)->isEnabled())
                    emit w->timer(bell)->tick();
                if (player.calls.size() > before)
                    rang << bell;
            }
            return rang;
        };
        clock_.set(at(17, 7, 0));
        emit w->timer(17)->tick();
        QCOMPARE(player.calls.size(), 5);
        // 13:00 is slept through on Thursday: bell 18 stays armed overnight.
        QCOMPARE(armedBells(w), range(18, 26));
        QCOMPARE(day(18), QList<int>{}); // Friday: disarmed, 18 does not ring
        QCOMPARE(armedBells(w), QList<int>{});
        QCOMPARE(day(19), QList<int>{});         // Saturday
        QCOMPARE(day(20), (QList<int>{17, 18})); // Sunday
        QCOMPARE(day(21), QList<int>{});         // the holiday
        QCOMPARE(day(22), (QList<int>{17, 18})); // Tuesday

        // The clock set back across midnight and forward again arms nothing:
        // Tuesday's bells have rung and stay silent.
        clock_.set(at(21, 23, 59));
        unattended->look();
        clock_.set(at(22, 0, 1));
        unattended->look();
        QCOMPARE(armedBells(w), range(19, 26));
    }

    // Rules of the settings file choose each school day's timetables: the
    // last day of Sha'ban 1445 (2024-03-10, a Sunday) the default, 1 Ramadan
    // both, a short day none, and a weekend day stays silent.
    void theRulesChooseEachDaysTimetables() {
        belvor::SettingsFile file =
            belvor::SettingsFile::parse(QStringLiteral("belvor.conf"),
                                        QStringLiteral("[timetables]\ndefault = with-five-minutes\n"
                                                       "ramadan = with-five-minutes, without-five-minutes\n"
                                                       "2024-03-12 = none\n"));
        const auto settings = belvor::calendar::CalendarSettings::from(file);
        QCOMPARE(file.problems(), QStringList{});
        clock_.set(QDateTime(QDate(2024, 3, 10), QTime(6, 0)));
        auto* unattended = belvor::Unattended::start({Timetable::WithoutFiveMinutes}, {}, settings.rules);
        auto* w = static_cast<ScheduleWindow*>(forms::find(names::schedule));
        QVERIFY(!w->isVisible());
        QCOMPARE(armedBells(w), range(1, 16));
        const auto day = [&](int date) {
            clock_.set(QDateTime(QDate(2024, 3, date), QTime(0, 0, 30)));
            unattended->look();
            return armedBells(w);
        };
        QCOMPARE(day(11), range(1, 26));
        QCOMPARE(day(12), QList<int>{});
        QCOMPARE(day(13), range(1, 26));
        QCOMPARE(day(15), QList<int>{}); // Friday
        QCOMPARE(day(17), range(1, 26));
    }

    // A bell at midnight on the first school day after a weekend: the day is
    // armed by the day watch's pass in its first minute, and the checks' first
    // tick comes a minute later. The day's arming still compares 00:00, once.
    void aMidnightBellRingsOnTheFirstSchoolDayAfterTheWeekend() {
        belvor::test::FakeUiTime uiTime;
        auto* unattended = belvor::Unattended::start({Timetable::WithoutFiveMinutes}, {});
        auto* w = static_cast<ScheduleWindow*>(forms::find(names::schedule));
        belvor::test::RecordingPlayer player;
        w->bells()->setPlayer(&player);
        w->field(17)->setText(QStringLiteral("00:00"));
        QVERIFY(unattended->minuteTimer()->isEnabled());

        // The system timer's passes, with the program's clock moving as the
        // timers' time does; what a pass posts is delivered before the next.
        auto wakeUp = [&] {
            const auto by =
                std::chrono::ceil<std::chrono::milliseconds>(platform::UiTimer::nextWakeUp() - uiTime.at);
            uiTime.advance(by);
            clock_.advance(by.count());
            platform::UiTimer::runPass();
            QCoreApplication::processEvents();
        };
        // Saturday night: the checks are silenced at the first look.
        clock_.set(at(19, 23, 57));
        wakeUp();
        QCOMPARE(armedBells(w), QList<int>{});
        while (clock_.now() < at(20, 0, 3))
            wakeUp();
        QCOMPARE(player.calls.size(), 5);
        QCOMPARE(armedBells(w), range(18, 26));
    }

    // Nobody is there at an unattended start: what a message box would say
    // before Run (a store another program holds, the icon's component not
    // registered) is journalled instead, and nothing waits for a click. A
    // store held for a while is opened once it is free, and the day's bells
    // compare its times.
    void anUnattendedStartWaitsOnNoBox_data() {
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("the store locked by another program") << "locked" << QStringList{"db_taim.mdb"};
        QTest::newRow("the component not registered") << "unregistered" << QStringList{"Wickle"};
        // Carried over from Access and failing, the store is not a database
        // either: two things to tell.
        QTest::newRow("an Access store that cannot be carried over")
            << "access" << QStringList{"Access", "db_taim.mdb"};
    }

    void anUnattendedStartWaitsOnNoBox() {
        QFETCH(QString, trouble);
        QFETCH(QStringList, told);
        if (!belvor::programJournal()) {
            qputenv("XDG_STATE_HOME", QFile::encodeName(state_.path()));
            belvor::startProgramJournal({QStringLiteral("belvor")});
            belvor::programJournal()->addSink([](const JournalEntry& e) { notices().append(e); });
        }
        notices().clear();
        std::optional<belvor::test::StoreHolder> holder;
        const QByteArray registry = qgetenv("BELVOR_COMPONENT_REGISTRY");
        if (trouble == QLatin1String("locked")) {
            holder.emplace(dir_->filePath("db_taim.mdb"));
            QVERIFY(holder->held());
        } else if (trouble == QLatin1String("unregistered")) {
            qputenv("BELVOR_COMPONENT_REGISTRY", QFile::encodeName(dir_->filePath("empty.ini")));
        } else {
            QFile jet(dir_->filePath("db_taim.mdb"));
            QVERIFY(jet.open(QIODevice::WriteOnly | QIODevice::Truncate));
            jet.write(QByteArray("\x00\x01\x00\x00Standard Jet DB", 19) + QByteArray(4096, '\0'));
        }
        auto* unattended =
            belvor::Unattended::start({Timetable::WithFiveMinutes, Timetable::WithoutFiveMinutes}, {});
        qputenv("BELVOR_COMPONENT_REGISTRY", registry);
        QVERIFY(unattended);
        QCOMPARE(env_->shownMessageBoxes().size(), 0);
        auto* w = static_cast<ScheduleWindow*>(forms::find(names::schedule));
        QCOMPARE(armedBells(w), range(1, 26));
        QStringList said;
        for (const JournalEntry& e : notices())
            if (e.kind == Journal::kNotice)
                said.append(e.fields.value(0));
        QCOMPARE(said.size(), told.size());
        for (qsizetype i = 0; i < told.size(); ++i)
            QVERIFY2(said.at(i).contains(told.at(i)), qPrintable(said.at(i)));
        if (holder) {
            QVERIFY(w->field(1)->text().isEmpty());
            holder.reset();
            QTRY_COMPARE_WITH_TIMEOUT(w->field(1)->text(), QStringLiteral("07:00"), 5000);
            QTRY_COMPARE_WITH_TIMEOUT(w->field(17)->text(), QStringLiteral("07:00"), 5000);
            QCOMPARE(env_->shownMessageBoxes().size(), 0);
            // The bells compare the stored times: 07:00 rings.
            belvor::test::RecordingPlayer player;
            w->bells()->setPlayer(&player);
            clock_.set(at(17, 7, 0));
            emit w->timer(1)->tick();
            QVERIFY(!player.calls.isEmpty());
        }
    }

    // Start, armings, a changed time, and soundings with the player's outcome:
    // the real player finds no Ring.wav in this working folder.
    void theJournalRecordsWhatHappened() {
        Journal journal([this] { return clock_.now(); });
        journal.addSink([this](const JournalEntry& e) { entries_.append(e.line()); });
        auto* w = static_cast<ScheduleWindow*>(forms::load(names::schedule));
        auto* recorder = new belvor::JournalRecorder(w->bells(), journal);
        Q_UNUSED(recorder);
        w->field(2)->setText(QStringLiteral("06:00"));
        w->field(2)->setFocus();
        emit w->field(2)->editingFinished();
        // Armed in the minute before, so that the tick compares 06:00.
        clock_.set(at(17, 5, 59));
        w->bells()->arm(Timetable::WithFiveMinutes);
        clock_.set(at(17, 6, 0));
        emit w->timer(2)->tick();

        const QString when = at(17, 6, 0).toString(Qt::ISODate);
        const QString armedWhen = at(17, 5, 59).toString(Qt::ISODate);
        const QString caption = QStringLiteral("نهاية الطابور وبداية الحصة الأولى");
        QCOMPARE(entries_.size(), 3);
        QVERIFY2(entries_[0].startsWith(QStringLiteral("%1\ttime\t2\t%2\t").arg(when, caption)),
                 qPrintable(entries_[0]));
        QVERIFY(entries_[0].endsWith(QStringLiteral("\t06:00")));
        QCOMPARE(entries_[1], QStringLiteral("%1\tarmed\twith-five-minutes\tby hand").arg(armedWhen));
        QVERIFY2(entries_[2].startsWith(
                     QStringLiteral("%1\tsounded\t2\t%2\tRing.wav\tfile missing").arg(when, caption)),
                 qPrintable(entries_[2]));
        const auto entry = JournalEntry::fromLine(entries_[2]);
        QVERIFY(entry && entry->trouble);
    }

private:
    static QList<JournalEntry>& notices() {
        static QList<JournalEntry> entries;
        return entries;
    }

    QTemporaryDir state_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<belvor::test::TestEnv> env_;
    belvor::test::FakeClock clock_;
    QStringList entries_;
};

QTEST_MAIN(UnattendedTest)
#include "test_unattended.moc"
