#include "app/bells/BellChecks.h"
#include "platform/kernel/Clock.h"
#include "platform/mci/Player.h"
#include "platform/toolkit/UiTimer.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeUiTime.h"
#include "tests/support/RecordingPlayer.h"
#include "tests/support/ScopedSeam.h"

#include <QHash>
#include <QtTest>

#include <memory>

using belvor::BellChecks;
using belvor::Timetable;
using belvor::test::FakeClock;
using belvor::test::RecordingPlayer;

namespace {

QStringList soundingOf(const QString& file) {
    return {QStringLiteral("FileName=") + file, QStringLiteral("DeviceType=waveaudio"),
            QStringLiteral("Command=prev"), QStringLiteral("Command=open"), QStringLiteral("Command=play")};
}

// The checks over fields kept in a table, a recording player and a clock set
// by the test.
struct Bench {
    QObject window;
    QHash<int, QString> fields;
    RecordingPlayer player;
    FakeClock clock{QDateTime(QDate(2026, 9, 1), QTime(7, 0))};
    BellChecks checks{&window, [this](int bell) { return fields.value(bell); },
                      [this]() -> platform::mci::Player& { return player; }};

    belvor::test::ScopedSeam<const platform::Clock*> useClock{platform::setClock, &clock};

    void at(int h, int m, int s) { clock.setTime(QTime(h, m, s)); }
    // The tick as the timer delivers it.
    void tick(int bell) { emit checks.timer(bell)->tick(); }
    bool armed(int bell) const { return checks.timer(bell)->isEnabled(); }
};

// The checks ticked by their timers: the program's clock and the timers'
// time move together to each wake-up.
struct TimedBench : Bench {
    belvor::test::FakeUiTime uiTime;

    void advance(std::chrono::milliseconds by) {
        uiTime.advance(by);
        clock.advance(by.count());
    }
    void wakeUp() {
        advance(std::chrono::ceil<std::chrono::milliseconds>(platform::UiTimer::nextWakeUp() - uiTime.at));
        platform::UiTimer::runPass();
    }
    // To `time`, making the passes due on the way.
    void runUntil(const QTime& time) {
        const auto end = uiTime.at + std::chrono::milliseconds(clock.now().time().msecsTo(time));
        while (platform::UiTimer::nextWakeUp() <= end)
            wakeUp();
        advance(std::chrono::ceil<std::chrono::milliseconds>(end - uiTime.at));
    }
};

} // namespace

class BellChecksTest : public QObject {
    Q_OBJECT
private slots:
    void clockText_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("midnight") << QTime(0, 0, 59) << "00:00";
        QTest::newRow("morning") << QTime(7, 5, 30) << "07:05";
        QTest::newRow("afternoon") << QTime(13, 40) << "13:40";
        QTest::newRow("last minute") << QTime(23, 59, 59, 999) << "23:59";
    }

    void clockText() {
        QFETCH(QTime, time);
        QFETCH(QString, text);
        QCOMPARE(BellChecks::clockText(time), text);
    }

    // Every check is a disarmed minute timer named after its bell.
    void checksAreMinuteTimersDisarmedAtFirst() {
        Bench b;
        for (int bell = 1; bell <= 26; ++bell) {
            QCOMPARE(b.checks.timer(bell)->objectName(), QStringLiteral("Timer%1").arg(bell));
            QCOMPARE(b.checks.timer(bell)->interval(), 60000);
            QVERIFY(!b.armed(bell));
            QCOMPARE(b.checks.timer(bell)->parent(), &b.window);
        }
    }

    // Only the exact text sounds; anything else leaves the check armed and
    // silent.
    void onlyTheExactTextSounds_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("sounds");
        QTest::newRow("07:15") << "07:15" << true;
        QTest::newRow("no leading zero") << "7:15" << false;
        QTest::newRow("space before") << " 07:15" << false;
        QTest::newRow("space after") << "07:15 " << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("with seconds") << "07:15:00" << false;
        QTest::newRow("other separator") << "07.15" << false;
        QTest::newRow("arabic digits") << QStringLiteral("٠٧:١٥") << false;
    }

    void onlyTheExactTextSounds() {
        QFETCH(QString, field);
        QFETCH(bool, sounds);
        Bench b;
        b.fields[1] = field;
        b.checks.arm(Timetable::WithFiveMinutes);
        b.at(7, 15, 30);
        b.tick(1);
        QCOMPARE(b.player.calls, sounds ? soundingOf(QStringLiteral("Ring.wav")) : QStringList());
        QCOMPARE(b.armed(1), !sounds);
    }

    // Bell 12 plays Athan.wav; every other bell, in both timetables, plays
    // Ring.wav, with the five settings in their order.
    void everyBellPlaysItsSound_data() {
        QTest::addColumn<int>("bell");
        QTest::addColumn<QString>("file");
        for (int bell = 1; bell <= 26; ++bell)
            QTest::addRow("bell %d", bell) << bell << (bell == 12 ? "Athan.wav" : "Ring.wav");
    }

    void everyBellPlaysItsSound() {
        QFETCH(int, bell);
        QFETCH(QString, file);
        Bench b;
        b.fields[bell] = QStringLiteral("11:45");
        b.checks.arm(bell <= 16 ? Timetable::WithFiveMinutes : Timetable::WithoutFiveMinutes);
        b.at(11, 45, 2);
        b.tick(bell);
        QCOMPARE(b.player.calls, soundingOf(file));
        QVERIFY(!b.armed(bell));
    }

    // The first tick comes a minute after arming: armed at 07:14:30 a bell at
    // 07:15 sounds at 07:15:30; armed at 07:15:10 it misses its minute and
    // stays armed.
    void theFirstTickComesAMinuteAfterArming_data() {
        QTest::addColumn<QTime>("armedAt");
        QTest::addColumn<bool>("sounds");
        QTest::newRow("07:14:30") << QTime(7, 14, 30) << true;
        QTest::newRow("07:15:10") << QTime(7, 15, 10) << false;
    }

    void theFirstTickComesAMinuteAfterArming() {
        QFETCH(QTime, armedAt);
        QFETCH(bool, sounds);
        Bench b;
        b.fields[2] = QStringLiteral("07:15");
        b.clock.setTime(armedAt);
        b.checks.arm(Timetable::WithFiveMinutes);
        QVERIFY(b.player.calls.isEmpty()); // arming sounds nothing
        b.clock.advance(60000);
        b.tick(2);
        QCOMPARE(b.player.calls.isEmpty(), !sounds);
        QCOMPARE(b.armed(2), !sounds);
    }

    // A timetable armed while the other's checks tick takes their phase, so
    // that the program wakes once a minute. Its first tick may come in the
    // minute of arming, up to a minute early, and then compares nothing: the
    // minutes compared are those of checks ticking from their own arming, a
    // bell of the minute of arming stays silent and armed, and a bell of the
    // next minute sounds in its minute, at the other checks' second.
    void aTimetableArmedWhileTheOtherTicksTakesItsPhase_data() {
        QTest::addColumn<QTime>("otherArmedAt");
        QTest::addColumn<QTime>("armedAt");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QTime>("soundsAt"); // null: silent and armed
        const QTime at40(7, 14, 40), at10(7, 14, 10), armed10(7, 15, 10), armed50(7, 15, 50);
        QTest::newRow("early tick in the minute of arming")
            << at40 << armed10 << QStringLiteral("07:15") << QTime();
        QTest::newRow("next minute after an early tick")
            << at40 << armed10 << QStringLiteral("07:16") << QTime(7, 16, 40);
        QTest::newRow("first tick in the next minute")
            << at10 << armed50 << QStringLiteral("07:16") << QTime(7, 16, 10);
        QTest::newRow("minute of arming, tick in the next")
            << at10 << armed50 << QStringLiteral("07:15") << QTime();
    }

    void aTimetableArmedWhileTheOtherTicksTakesItsPhase() {
        QFETCH(QTime, otherArmedAt);
        QFETCH(QTime, armedAt);
        QFETCH(QString, field);
        QFETCH(QTime, soundsAt);
        TimedBench b;
        b.at(otherArmedAt.hour(), otherArmedAt.minute(), otherArmedAt.second());
        b.checks.arm(Timetable::WithoutFiveMinutes);
        b.runUntil(armedAt);
        b.fields[2] = field;
        b.checks.arm(Timetable::WithFiveMinutes);
        QTime soundedAt;
        for (int pass = 0; pass < 3; ++pass) {
            b.wakeUp();
            if (soundedAt.isNull() && !b.player.calls.isEmpty())
                soundedAt = b.clock.now().time();
            // Every armed check ticked in this one pass.
            QCOMPARE(platform::UiTimer::nextWakeUp(), b.uiTime.at + std::chrono::minutes(1));
        }
        QCOMPARE(soundedAt, soundsAt);
        QCOMPARE(b.armed(2), soundsAt.isNull());
    }

    // A tick delivered late skips the minute between two ticks: that bell
    // stays silent and armed, and sounds the next time its minute comes.
    void aLateTickSkipsAMinute() {
        Bench b;
        b.fields[3] = QStringLiteral("07:15");
        b.checks.arm(Timetable::WithFiveMinutes);
        b.at(7, 14, 50);
        b.tick(3);
        b.at(7, 16, 20);
        b.tick(3);
        QVERIFY(b.player.calls.isEmpty());
        QVERIFY(b.armed(3));
        b.clock.set(QDateTime(QDate(2026, 9, 2), QTime(7, 15, 20)));
        b.tick(3);
        QCOMPARE(b.player.calls, soundingOf(QStringLiteral("Ring.wav")));
    }

    // Two bells of one minute both sound, one after the other on the single
    // player, and both disarm; a sounded bell does not sound again even if
    // the clock is set back across its minute.
    void twoBellsInOneMinute() {
        Bench b;
        b.fields[5] = QStringLiteral("09:30");
        b.fields[12] = QStringLiteral("09:30");
        b.checks.arm(Timetable::WithFiveMinutes);
        b.at(9, 30, 5);
        b.tick(5);
        b.tick(12);
        QCOMPARE(b.player.calls,
                 soundingOf(QStringLiteral("Ring.wav")) + soundingOf(QStringLiteral("Athan.wav")));
        QVERIFY(!b.armed(5) && !b.armed(12));
        QVERIFY(b.armed(4) && b.armed(16));
    }

    // Arming one timetable and later the other leaves all 26 armed; arming
    // touches only its own bells, and arming again keeps them armed.
    void bothTimetablesArmed() {
        Bench b;
        b.checks.arm(Timetable::WithoutFiveMinutes);
        for (int bell = 1; bell <= 26; ++bell)
            QCOMPARE(b.armed(bell), bell >= 17);
        b.checks.arm(Timetable::WithFiveMinutes);
        b.checks.arm(Timetable::WithFiveMinutes);
        for (int bell = 1; bell <= 26; ++bell)
            QVERIFY(b.armed(bell));
        QVERIFY(b.player.calls.isEmpty());
    }

    // The text compared is the field's at the tick: an edit made while the
    // check is armed counts from the next tick on.
    void aFieldEditedWhileArmed() {
        Bench b;
        b.fields[20] = QStringLiteral("08:45");
        b.checks.arm(Timetable::WithoutFiveMinutes);
        b.at(8, 50, 0);
        b.tick(20);
        QVERIFY(b.player.calls.isEmpty());
        b.fields[20] = QStringLiteral("08:51");
        b.at(8, 51, 0);
        b.tick(20);
        QCOMPARE(b.player.calls, soundingOf(QStringLiteral("Ring.wav")));
        QVERIFY(!b.armed(20));
    }
};

QTEST_MAIN(BellChecksTest)
#include "test_bell_checks.moc"
