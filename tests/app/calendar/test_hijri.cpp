// Hijri dates against the Umm al-Qura calendar as published in Saudi Arabia
// (tests/fixtures/calendar/hijri.csv), the school's offset, and days written
// in either calendar.
#include "app/calendar/DaySpan.h"
#include "app/calendar/Hijri.h"

#include <QFile>
#include <QtTest>

using belvor::calendar::DaySpan;
using belvor::calendar::Hijri;
using belvor::calendar::HijriDate;

namespace {
QDate d(const char* text) {
    return QDate::fromString(QLatin1String(text), Qt::ISODate);
}
} // namespace

// Dates are converted both ways, Hijri::of from a Gregorian day and Hijri::day back to one, first
// against the published table with no offset and then with the school's. DaySpan builds on this:
// it parses a day or a range in either calendar, and contains() is given the Hijri to use, so one
// parsed span can answer for different offsets.
class HijriTest : public QObject {
    Q_OBJECT
private slots:
    void thePublishedDays() {
        // The variable has to name the source directory; without it the path starts at the root
        // and the open below fails.
        QFile file(qEnvironmentVariable("BELVOR_TEST_SOURCE_DIR") +
                   QStringLiteral("/tests/fixtures/calendar/hijri.csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Empty parts are skipped so that the newline at the file's end does not become a line
        // without fields, on which f.at(1) would be out of range.
        const QStringList lines =
            QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // With a heading and nothing else the loop would run zero times and the test would pass
        // without comparing a day.
        QVERIFY(lines.size() > 1);
        for (const QString& line : lines.mid(1)) {
            const QStringList f = line.split(QLatin1Char(','));
            const QDate date = QDate::fromString(f.at(0), Qt::ISODate);
            const HijriDate published{f.at(1).toInt(), f.at(2).toInt(), f.at(3).toInt()};
            const auto computed = Hijri().of(date);
            QVERIFY2(computed, qPrintable(line));
            QVERIFY2(computed.value() == published,
                     qPrintable(line + QStringLiteral(" -> ") + Hijri::written(computed.value())));
            // The way back is tried for each line too, so of() and day() cannot drift apart.
            const auto back = Hijri().day(published);
            QVERIFY(back);
            QCOMPARE(back.value(), date);
        }
    }

    // A month begun a day after the table (-1): each day has the table's date
    // of the day before, and a Hijri day falls a day later.
    void theOffset() {
        QCOMPARE(Hijri::written(Hijri(-1).of(d("2024-03-11")).value()), QStringLiteral("h1445-08-29"));
        QCOMPARE(Hijri::written(Hijri(-1).of(d("2024-03-12")).value()), QStringLiteral("h1445-09-01"));
        // day() takes the offset away where of() adds it: the table has 1 Ramadan on March 11, so
        // -1 gives the 12th, and 2 gives the 9th in the next line.
        QCOMPARE(Hijri(-1).day({1445, 9, 1}).value(), d("2024-03-12"));
        QCOMPARE(Hijri(2).day({1445, 9, 1}).value(), d("2024-03-09"));
    }

    void words() {
        QCOMPARE(Hijri::words({1445, 9, 1}, QLocale::c()), QStringLiteral("1 رمضان 1445 هـ"));
        // Month and day are padded to two digits, the form DaySpan reads.
        QCOMPARE(Hijri::written({1448, 12, 9}), QStringLiteral("h1448-12-09"));
    }

    void spans_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("contains");
        // Eid al-Adha 1445 (10 Dhu al-Hijjah) was 2024-06-16.
        QTest::newRow("every year, in") << "h*-12-09..h*-12-13" << 0 << d("2024-06-16") << true;
        QTest::newRow("every year, before") << "h*-12-09..h*-12-13" << 0 << d("2024-06-14") << false;
        // With -1, 2024-06-20 has the table's date of the 19th, 13 Dhu al-Hijjah, the last day of
        // the span. On time, in the next row, it is the 14th and outside.
        QTest::newRow("every year, announced late") << "h*-12-09..h*-12-13" << -1 << d("2024-06-20") << true;
        QTest::newRow("every year, on time") << "h*-12-09..h*-12-13" << 0 << d("2024-06-20") << false;
        // Without a year, an end before the start means a span that runs into the next year:
        // 2024-07-07 is 1 Muharram 1446.
        QTest::newRow("over the year's end") << "h*-12-29..h*-01-02" << 0 << d("2024-07-07") << true;
        QTest::newRow("one year's") << "h1445-09-01..h1445-09-03" << 0 << d("2024-03-13") << true;
        // The same day as in the row above; a written year ties the span to that year alone.
        QTest::newRow("another year's") << "h1446-09-01..h1446-09-03" << 0 << d("2024-03-13") << false;
        QTest::newRow("Gregorian") << "2026-12-30..2027-01-02" << 0 << d("2027-01-01") << true;
        QTest::newRow("one day") << "2026-12-24" << 0 << d("2026-12-24") << true;
    }

    void spans() {
        QFETCH(QString, text);
        QFETCH(int, offset);
        QFETCH(QDate, date);
        QFETCH(bool, contains);
        const auto span = DaySpan::parse(text);
        // error() may be read only after a failed parse, and the message can be evaluated even
        // when the check holds, hence the condition inside it.
        QVERIFY2(span, qPrintable(span ? QString() : span.error().description));
        QCOMPARE(span->contains(date, Hijri(offset)), contains);
    }

    void badSpans_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("words");
        QTest::newRow("no 30 February") << "2027-02-30"
                                        << "does not exist";
        QTest::newRow("no month 13") << "h1448-13-01"
                                     << "does not exist";
        // No Hijri month has more than 30 days, so this is refused without knowing the year.
        QTest::newRow("no day 31") << "h*-09-31"
                                   << "does not exist";
        QTest::newRow("backwards") << "2027-01-21..2027-01-10"
                                   << "ends before it starts";
        // With years written, a backwards range is an error; only the h* form may run over the
        // year's end.
        QTest::newRow("backwards, Hijri") << "h1448-10-03..h1448-10-01"
                                          << "ends before it starts";
        QTest::newRow("mixed") << "2027-01-10..h1448-10-01"
                               << "mixes";
        QTest::newRow("short form") << "2026-9-1"
                                    << "is not a day";
        QTest::newRow("three ends") << "2026-09-01..2026-09-02..2026-09-03"
                                    << "is not a day";
    }

    void badSpans() {
        QFETCH(QString, text);
        QFETCH(QString, words);
        const auto span = DaySpan::parse(text);
        // This comes first because a span that parsed has no error to read.
        QVERIFY(!span);
        QVERIFY2(span.error().description.contains(words), qPrintable(span.error().description));
    }
};

QTEST_GUILESS_MAIN(HijriTest)
#include "test_hijri.moc"
