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
    // Each passed minute as "late 07:15 2" or "missed 13:58 123".
    QStringList passed;

    Bench() {
        checks.onPassed([this](const BellChecks::Passed& p) {
            passed << QStringLiteral("%1 %2 %3")
                          .arg(p.sounded ? QStringLiteral("late") : QStringLiteral("missed"), p.minute)
                          .arg(p.secondsAfter);
        });
    }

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

    // Two ticks that fall more than a clock minute apart (the clock stepped
    // forward, the program stopped or asleep) compare every minute between
    // them: a bell whose minute ended less than two minutes before sounds at
    // once, late; an older one is missed, silent and still armed. A clock set
    // back compares no minute twice.
    void minutesBetweenTwoTicks_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("ticks"); // the first is the arming
        QTest::addColumn<int>("soundsAt");      // the tick, from 1; 0: silent
        QTest::addColumn<QStringList>("passed");
        const auto ticks = [](const char* list) { return QString::fromLatin1(list).split(QLatin1Char(' ')); };
        QTest::newRow("on time") << "07:15" << ticks("07:13:57 07:14:57 07:15:57") << 2 << QStringList();
        QTest::newRow("clock stepped 5 s forward across the minute")
            << "07:15" << ticks("07:13:57 07:14:57 07:16:02") << 2 << QStringList{"late 07:15 2"};
        QTest::newRow("a 6 s stall over the tick at the minute's end")
            << "07:15" << ticks("07:13:58 07:14:58 07:16:03") << 2 << QStringList{"late 07:15 3"};
        QTest::newRow("a tick drifted past the minute's end")
            << "07:15" << ticks("07:13:50 07:14:50 07:16:20") << 2 << QStringList{"late 07:15 20"};
        QTest::newRow("6 minutes stopped, the bell in its last two")
            << "14:00" << ticks("13:53:55 13:54:55 14:01:03") << 2 << QStringList{"late 14:00 3"};
        QTest::newRow("6 minutes stopped, the bell earlier")
            << "13:58" << ticks("13:53:55 13:54:55 14:01:03 14:02:03") << 0
            << QStringList{"missed 13:58 123"};
        QTest::newRow("a big jump forward") << "08:00" << ticks("07:13:57 07:14:57 10:00:20 10:01:20") << 0
                                            << QStringList{"missed 08:00 7160"};
        QTest::newRow("set back after it rang")
            << "07:15" << ticks("07:13:57 07:15:01 07:14:58 07:15:58 07:16:58") << 1 << QStringList();
        QTest::newRow("set back across its minute before it came")
            << "07:15" << ticks("07:13:57 07:14:57 07:14:05 07:15:05") << 3 << QStringList();
        QTest::newRow("set back an hour counts on from there")
            << "07:15" << ticks("08:13:57 08:14:57 07:14:05 07:15:05") << 3 << QStringList();
        QTest::newRow("a minute before the arming is not looked at")
            << "07:15" << ticks("07:15:30 07:17:40") << 0 << QStringList();
        QTest::newRow("a text that can never ring")
            << "7:15" << ticks("07:13:57 07:14:57 07:16:02") << 0 << QStringList();
    }

    void minutesBetweenTwoTicks() {
        QFETCH(QString, field);
        QFETCH(QStringList, ticks);
        QFETCH(int, soundsAt);
        QFETCH(QStringList, passed);
        Bench b;
        b.fields[3] = field;
        b.clock.setTime(QTime::fromString(ticks.takeFirst()));
        b.checks.arm(Timetable::WithFiveMinutes);
        int soundedAt = 0;
        for (int i = 0; i < ticks.size(); ++i) {
            b.clock.setTime(QTime::fromString(ticks.at(i)));
            b.tick(3);
            if (!b.player.calls.isEmpty() && soundedAt == 0)
                soundedAt = i + 1;
        }
        QCOMPARE(soundedAt, soundsAt);
        // Never twice.
        QCOMPARE(b.player.calls, soundsAt ? soundingOf(QStringLiteral("Ring.wav")) : QStringList());
        QCOMPARE(b.armed(3), soundsAt == 0);
        QCOMPARE(b.passed, passed);
    }

    // Armed in the day's first minute, a check compares it at once, and its
    // ticks after do not look back at it: a 00:00 bell sounds once, on time,
    // even when the first tick comes late, over the next minute.
    void theFirstMinuteIsComparedOnce() {
        Bench b;
        b.fields[3] = QStringLiteral("00:00");
        b.at(0, 0, 10);
        b.checks.arm(Timetable::WithFiveMinutes);
        QVERIFY(b.player.calls.isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(b.player.calls, soundingOf(QStringLiteral("Ring.wav")));
        b.checks.timer(3)->setEnabled(true); // as if it had not sounded
        b.at(0, 2, 15);
        b.tick(3);
        QCOMPARE(b.player.calls, soundingOf(QStringLiteral("Ring.wav")));
        QCOMPARE(b.passed, QStringList());
    }

    // A missed bell is told once, and sounds the next time its minute comes.
    void aMissedBellSoundsInItsNextMinute() {
        Bench b;
        b.fields[3] = QStringLiteral("07:15");
        b.checks.arm(Timetable::WithFiveMinutes);
        b.at(7, 14, 50);
        b.tick(3);
        b.at(7, 20, 20);
        b.tick(3);
        b.at(7, 21, 20);
        b.tick(3);
        QVERIFY(b.player.calls.isEmpty());
        QCOMPARE(b.passed, QStringList{"missed 07:15 260"});
        b.clock.set(QDateTime(QDate(2026, 9, 2), QTime(7, 15, 20)));
        b.tick(3);
        QCOMPARE(b.player.calls, soundingOf(QStringLiteral("Ring.wav")));
        QCOMPARE(b.passed.size(), 1);
    }

    // What can ring is the clock's own writing of a minute and nothing else;
    // every minute of the day can.
    void whatCanRing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("canRing");
        QTest::newRow("07:15") << "07:15" << true;
        QTest::newRow("00:00") << "00:00" << true;
        QTest::newRow("23:59") << "23:59" << true;
        QTest::newRow("no leading zero") << "7:15" << false;
        QTest::newRow("space before") << " 07:15" << false;
        QTest::newRow("space after") << "07:15 " << false;
        QTest::newRow("24:00") << "24:00" << false;
        QTest::newRow("07:60") << "07:60" << false;
        QTest::newRow("other separator") << "07.05" << false;
        QTest::newRow("with seconds") << "07:15:00" << false;
        QTest::newRow("arabic-indic digits") << QStringLiteral("٠٧:١٥") << false;
        QTest::newRow("eastern arabic-indic digits") << QStringLiteral("۰۷:۱۵") << false;
        QTest::newRow("fullwidth digits") << QStringLiteral("０７:１５") << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("word") << "noon" << false;
    }

    void whatCanRing() {
        QFETCH(QString, text);
        QFETCH(bool, canRing);
        QCOMPARE(BellChecks::canRing(text), canRing);
    }

    void everyMinuteOfTheDayCanRing() {
        for (int minute = 0; minute < 24 * 60; ++minute)
            QVERIFY(BellChecks::canRing(BellChecks::clockText(QTime(minute / 60, minute % 60))));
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
