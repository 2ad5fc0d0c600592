// When the computer is held awake for the bells: from a few minutes before
// the day's first due bell to its last, through the gaps between them, while
// the last one's sound plays; a bell whose minute is long past is tomorrow's.
// Then the hold itself, on the real schedule window with a fake clock, against
// the stand-in login manager on a private system bus: taken at its minute, let
// go when the timetable is silenced, a refusal journalled once.
#include "app/StartUp.h"
#include "app/bells/ScheduleWindow.h"
#include "app/common/FormNames.h"
#include "app/journal/Journal.h"
#include "app/unattended/AwakeForBells.h"
#include "platform/kernel/Clock.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/TextBox.h"
#include "platform/toolkit/UiTimer.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingPlayer.h"
#include "tests/support/ScopedSeam.h"
#include "tests/support/TestEnv.h"
#include "tests/wickle/NimbelHost.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using belvor::Journal;
using belvor::JournalEntry;
using belvor::ScheduleWindow;
using belvor::Timetable;

using belvor::awake::holdUntil;

class AwakeForBellsTest : public QObject {
    Q_OBJECT
private slots:
    void holdUntil_data() {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QStringList>("due");
        QTest::addColumn<bool>("sounding");
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("until"); // empty: not held
        const QStringList day{"07:00", "07:45", "13:40"};
        QTest::newRow("night") << "03:00" << day << false << false << "";
        QTest::newRow("six minutes before") << "06:54" << day << false << false << "";
        QTest::newRow("five minutes before") << "06:55" << day << false << false << "13:40";
        QTest::newRow("armed after the first bell") << "07:41" << day << false << false << "13:40";
        QTest::newRow("in a gap, held") << "10:00" << QStringList{"13:40"} << false << true << "13:40";
        QTest::newRow("in a gap, not yet held") << "10:00" << QStringList{"13:40"} << false << false << "";
        QTest::newRow("last bell rings") << "13:40" << QStringList{} << true << true << "13:40";
        QTest::newRow("last bell rung out") << "13:40" << QStringList{} << false << true << "";
        QTest::newRow("nothing armed") << "07:00" << QStringList{} << false << false << "";
        QTest::newRow("a bell two minutes late")
            << "07:02" << QStringList{"07:00"} << false << true << "07:00";
        QTest::newRow("yesterday's minute") << "07:03" << QStringList{"07:00"} << false << true << "";
        QTest::newRow("unreadable times") << "07:00" << QStringList{"7.15", ""} << false << false << "";
        QTest::newRow("after midnight")
            << "00:00" << QStringList{"00:03", "23:00"} << false << false << "23:00";
    }
    void holdUntil() {
        QFETCH(QString, now);
        QFETCH(QStringList, due);
        QFETCH(bool, sounding);
        QFETCH(bool, held);
        QFETCH(QString, until);
        QList<QTime> times;
        for (const QString& t : due)
            times << QTime::fromString(t, QStringLiteral("HH:mm"));
        const std::optional<QTime> got =
            belvor::awake::holdUntil(QTime::fromString(now, QStringLiteral("HH:mm")), times, sounding, held);
        QCOMPARE(got ? got->toString(QStringLiteral("HH:mm")) : QString(), until);
    }

    void reasonNamesTheLastBell() {
        QCOMPARE(belvor::awake::reason(QTime(13, 40)), QStringLiteral("بيلفور: أجراس اليوم حتى 13:40"));
    }

    // Armed at 07:50 for 08:00 and 08:10: nothing asked until 07:55, then
    // held until 08:10 in the journal and at the login manager; silenced, let go.
    void heldAtItsMinuteAndLetGoWhenSilenced() {
        QVERIFY(startBus());
        startManager({});
        Fixture f(clock_);
        f.onlyBells({"08:00", "08:10"});
        clock_.set(QDateTime(QDate(2026, 12, 17), QTime(7, 50, 30)));
        f.window->bells()->run(Timetable::WithFiveMinutes);
        QVERIFY(!f.awake->isHeld());
        clock_.set(QDateTime(QDate(2026, 12, 17), QTime(7, 54, 30)));
        f.awake->look();
        QVERIFY(!f.awake->isHeld());
        clock_.set(QDateTime(QDate(2026, 12, 17), QTime(7, 55, 30)));
        f.awake->look();
        QTRY_VERIFY_WITH_TIMEOUT(f.awake->isHeld(), 10000);
        QVERIFY(said(QStringLiteral("inhibit\t1\tsleep:idle\tbelvor\tبيلفور: أجراس اليوم حتى 08:10\tblock")));
        QCOMPARE(f.awakeLines(), QStringList{"07:55 held 08:10"});

        f.window->bells()->silence(Timetable::WithFiveMinutes, QStringLiteral("holiday"));
        QVERIFY(!f.awake->isHeld());
        QTRY_VERIFY_WITH_TIMEOUT(said(QStringLiteral("released\t1")), 10000);
        QCOMPARE(f.awakeLines(), (QStringList{"07:55 held 08:10", "07:55 released no bell is due"}));
    }

    // A refusal is journalled once for an arming, however many minutes look
    // again; the bells stay armed.
    void aRefusalIsJournalledOnce() {
        QVERIFY(startBus());
        startManager({QStringLiteral("--refuse")});
        Fixture f(clock_);
        f.onlyBells({"08:00"});
        clock_.set(QDateTime(QDate(2026, 12, 17), QTime(7, 58, 30)));
        f.window->bells()->run(Timetable::WithFiveMinutes);
        QTRY_COMPARE_WITH_TIMEOUT(f.awakeLines().size(), 1, 10000);
        QVERIFY2(
            f.awakeLines().first().startsWith(QStringLiteral("07:58 refused org.freedesktop.DBus.Error")),
            qPrintable(f.awakeLines().first()));
        for (int i = 0; i < 3; ++i)
            f.awake->look();
        QTest::qWait(0); // nothing queued may add a line
        QCOMPARE(f.awakeLines().size(), 1);
        QCOMPARE(lines().filter(QStringLiteral("inhibit")).size(), 1);
        QVERIFY(f.window->timer(1)->isEnabled());
    }

    void cleanup() {
        if (manager_.state() != QProcess::NotRunning) {
            manager_.terminate();
            manager_.waitForFinished(5000);
        }
    }

    void cleanupTestCase() {
        if (bus_.state() != QProcess::NotRunning) {
            bus_.terminate();
            bus_.waitForFinished(5000);
        }
    }

private:
    // The real schedule window over a copy of the shipped store, its bells
    // on a recording player, watched by a hold and a journal of their own.
    struct Fixture {
        explicit Fixture(belvor::test::FakeClock& clock) : journal([&clock] { return clock.now(); }) {
            QVERIFY(
                QFile::copy(QDir(qEnvironmentVariable("BELVOR_BIN_DIR")).filePath("../workdir/db_taim.mdb"),
                            dir.filePath("db_taim.mdb")));
            QDir::setCurrent(dir.path());
            journal.addSink([this](const JournalEntry& e) {
                if (e.kind == Journal::kAwake)
                    awake_ << e.at.toString(QStringLiteral("HH:mm")) + u' ' + e.fields.join(u' ');
            });
            window = static_cast<ScheduleWindow*>(platform::forms::load(belvor::formNames::schedule));
            window->bells()->setPlayer(&player);
            awake = new belvor::AwakeForBells(window->bells(), &journal);
        }
        ~Fixture() {
            platform::forms::unload(belvor::formNames::schedule);
            QDir::setCurrent(QDir::tempPath());
        }
        Fixture(const Fixture&) = delete;
        Fixture& operator=(const Fixture&) = delete;
        // Only the bells a case types: the shipped times of the timetable
        // with five minutes emptied.
        void onlyBells(const QStringList& times) const {
            for (const belvor::Bell& bell : belvor::bells::kTable)
                if (bell.timetable == Timetable::WithFiveMinutes)
                    edit(bell.number, times.value(bell.number - 1));
        }
        void edit(int bell, const QString& text) const {
            window->field(bell)->setText(text);
            emit window->field(bell)->editingFinished();
        }
        QStringList awakeLines() const { return awake_; }

        QTemporaryDir dir;
        belvor::test::TestEnv env;
        belvor::test::RecordingPlayer player;
        Journal journal;
        QStringList awake_;
        ScheduleWindow* window = nullptr;
        belvor::AwakeForBells* awake = nullptr;
    };

    // A private bus in place of the system bus, started once: nothing here
    // reaches the machine's own login manager.
    bool startBus() {
        if (bus_.state() == QProcess::Running)
            return true;
        const QString config = busDir_.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(
            QStringLiteral("<busconfig><type>system</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                           "<policy context=\"default\"><allow send_destination=\"*\"/>"
                           "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>")
                .arg(busDir_.path())
                .toUtf8());
        file.close();
        bus_.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                    QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        if (!bus_.waitForStarted(5000) || !bus_.waitForReadyRead(5000))
            return false;
        const QByteArray address = bus_.readLine().trimmed();
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QString::fromUtf8(address));
        manager_.setProcessEnvironment(environment);
        return true;
    }
    void startManager(const QStringList& arguments) {
        said_.clear();
        manager_.start(qEnvironmentVariable("BELVOR_BIN_DIR") + QStringLiteral("/login1_standin"), arguments);
        QVERIFY(manager_.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(said(QStringLiteral("ready")), 10000);
    }
    QStringList lines() {
        said_ += QString::fromUtf8(manager_.readAllStandardOutput());
        return said_.split(u'\n', Qt::SkipEmptyParts);
    }
    bool said(const QString& line) { return lines().contains(line); }

    QTemporaryDir busDir_;
    QProcess bus_;
    QProcess manager_;
    QString said_;
    belvor::test::FakeClock clock_;
    belvor::test::ScopedSeam<const platform::Clock*> useClock_{platform::setClock, &clock_};

private slots:
    void initTestCase() {
        wickle::test::registerWickleForTests();
        belvor::defineForms();
    }
};

QTEST_MAIN(AwakeForBellsTest)
#include "test_awake_for_bells.moc"
