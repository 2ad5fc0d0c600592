// The noon prayer's time against the times the authorities published
// (tests/fixtures/calendar/noon-prayer.csv: the Umm al-Qura calendar's table
// for Makkah; the General Authority of Islamic Affairs and Endowments' monthly
// table for Dubai), and across a change to and from summer time, where the
// clocks move by an hour and the sun does not.
#include "app/calendar/SunTransit.h"

#include <QFile>
#include <QtTest>

using belvor::calendar::noonPrayer;
using belvor::calendar::solarTransit;

namespace {
QString fixture(const QString& name) {
    return qEnvironmentVariable("BELVOR_TEST_SOURCE_DIR") + QStringLiteral("/tests/fixtures/calendar/") +
           name;
}

int minutesOf(const QTime& time) {
    return time.hour() * 60 + time.minute();
}
} // namespace

class SunTransitTest : public QObject {
    Q_OBJECT
private slots:
    // Every published row within one minute; the largest difference is
    // reported.
    void thePublishedTables() {
        QFile file(fixture(QStringLiteral("noon-prayer.csv")));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QStringList lines =
            QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        int rows = 0;
        int exact = 0;
        int largest = 0;
        QString where;
        for (const QString& line : lines.mid(1)) {
            const QStringList f = line.split(QLatin1Char(','));
            QCOMPARE(f.size(), 6);
            const QTimeZone zone(f.at(3).toUtf8());
            QVERIFY(zone.isValid());
            const QDate date = QDate::fromString(f.at(4), Qt::ISODate);
            const QTime published = QTime::fromString(f.at(5), QStringLiteral("HH:mm"));
            const QTime computed = noonPrayer(f.at(2).toDouble(), 0, date, zone);
            const int difference = qAbs(minutesOf(computed) - minutesOf(published));
            if (difference >= largest) {
                largest = difference;
                where = QStringLiteral("%1 %2: published %3, computed %4")
                            .arg(f.at(0), f.at(4), f.at(5), computed.toString(QStringLiteral("HH:mm")));
            }
            QVERIFY2(difference <= 1, qPrintable(line + QStringLiteral(" computed ") + computed.toString()));
            ++rows;
            exact += difference == 0 ? 1 : 0;
        }
        QCOMPARE(rows, 24);
        qInfo("%d of %d rows to the minute; largest difference %d min (%s)", exact, rows, largest,
              qPrintable(where));
    }

    // The days either side of a change of the clocks: the sun crosses at the
    // same moment, give or take its half minute a day, and the clocks say an
    // hour more (spring) or less (autumn). Greenwich's transit is 12:05 GMT
    // at the end of March and 11:44 at the end of October (the equation of
    // time, about -5 and +16 minutes); New York's, at 74° W, 12:57 and 12:40
    // by its standard time.
    void acrossSummerTime_data() {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<QDate>("before");
        QTest::addColumn<QTime>("noonBefore");
        QTest::addColumn<QTime>("noonAfter");
        QTest::newRow("London, spring")
            << "Europe/London" << -0.1276 << QDate(2026, 3, 28) << QTime(12, 5) << QTime(13, 5);
        QTest::newRow("London, autumn")
            << "Europe/London" << -0.1276 << QDate(2026, 10, 24) << QTime(12, 45) << QTime(11, 44);
        QTest::newRow("New York, spring")
            << "America/New_York" << -74.006 << QDate(2026, 3, 7) << QTime(12, 7) << QTime(13, 7);
        QTest::newRow("New York, autumn")
            << "America/New_York" << -74.006 << QDate(2026, 10, 31) << QTime(12, 40) << QTime(11, 40);
    }

    void acrossSummerTime() {
        QFETCH(QString, zone);
        QFETCH(double, longitude);
        QFETCH(QDate, before);
        QFETCH(QTime, noonBefore);
        QFETCH(QTime, noonAfter);
        const QTimeZone tz(zone.toUtf8());
        QVERIFY(tz.isValid());
        QVERIFY(tz.offsetFromUtc(before.startOfDay(tz)) != tz.offsetFromUtc(before.addDays(1).endOfDay(tz)));
        const QTime a = noonPrayer(longitude, 0, before, tz);
        const QTime b = noonPrayer(longitude, 0, before.addDays(1), tz);
        QVERIFY2(qAbs(minutesOf(a) - minutesOf(noonBefore)) <= 1, qPrintable(a.toString()));
        QVERIFY2(qAbs(minutesOf(b) - minutesOf(noonAfter)) <= 1, qPrintable(b.toString()));
        // The moment itself does not jump.
        const qint64 step =
            solarTransit(longitude, before, tz).secsTo(solarTransit(longitude, before.addDays(1), tz));
        QVERIFY2(qAbs(step - 86400) < 60, qPrintable(QString::number(step)));
    }

    // The minutes the authority adds, and a place far from its zone's
    // meridian whose transit is still on the asked day: Svalbard in its
    // polar night (the sun never rises, yet crosses the meridian at 10:56
    // UTC), and the Line Islands, whose clocks run 14 hours ahead.
    void addedMinutesAndFarPlaces() {
        const QTimeZone riyadh("Asia/Riyadh");
        QCOMPARE(noonPrayer(39.828685, 3, QDate(2016, 1, 5), riyadh), QTime(12, 29));
        const QTimeZone svalbard("Arctic/Longyearbyen");
        const QTime polar = noonPrayer(15.63, 0, QDate(2026, 12, 21), svalbard);
        QVERIFY2(qAbs(minutesOf(polar) - minutesOf(QTime(11, 56))) <= 1, qPrintable(polar.toString()));
        const QTimeZone kiritimati("Pacific/Kiritimati");
        const QDate day(2026, 6, 1);
        const QDateTime transit = solarTransit(-157.4, day, kiritimati);
        QCOMPARE(transit.toTimeZone(kiritimati).date(), day);
    }
};

QTEST_GUILESS_MAIN(SunTransitTest)
#include "test_sun_transit.moc"
