// When the computer is held awake for the bells: from a few minutes before
// the day's first due bell to its last, through the gaps between them, while
// the last one's sound plays; a bell whose minute is long past is tomorrow's.
#include "app/unattended/AwakeForBells.h"

#include <QtTest>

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
};

QTEST_MAIN(AwakeForBellsTest)
#include "test_awake_for_bells.moc"
