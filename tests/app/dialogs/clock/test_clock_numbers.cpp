/*
 * Checks how typed clock numbers become a time record, in three stages: text to an optional
 * double, double to a 16-bit integer, and the five inputs of a clock entry to a whole record. Qt
 * Test pairs each test slot with the slot of the same name plus _data and runs it once per row,
 * fetching columns by name. Only the reading test changes shared state, the default locale, and it
 * sets this to C after its loop.
 */
#include "app/dialogs/clock/ClockRecord.h"
#include "app/dialogs/clock/NumberText.h"

#include <QLocale>
#include <QtTest>

namespace numberText = belvor::numberText;

class ClockNumbersTest : public QObject {
    Q_OBJECT
private slots:
    void reading_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        QTest::newRow("digits") << "7" << true << 7.0;
        QTest::newRow("leading zero") << "07" << true << 7.0;
        QTest::newRow("minus") << "-3" << true << -3.0;
        QTest::newRow("plus") << "+4" << true << 4.0;
        QTest::newRow("fraction") << "12.5" << true << 12.5;
        QTest::newRow("negative fraction") << "-0.5" << true << -0.5;
        QTest::newRow("point first") << ".5" << true << 0.5;
        QTest::newRow("point last") << "5." << true << 5.0;
        // For rejected rows the 0.0 is only a filler, since the value is compared only when
        // isNumber is true.
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("sign alone") << "-" << false << 0.0;
        QTest::newRow("point alone") << "." << false << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("digit then letter") << "4a" << false << 0.0;
        QTest::newRow("comma as decimal point") << "12,5" << false << 0.0;
        QTest::newRow("group separator") << "1,000" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("exponent") << "1e1" << false << 0.0;
        QTest::newRow("leading blank") << " 5" << false << 0.0;
        QTest::newRow("trailing blank") << "5 " << false << 0.0;
        // A digit of another script must be refused even under ar_EG, where a locale-aware parser
        // could accept it.
        QTest::newRow("arabic-indic digit") << QStringLiteral("\u0663") << false << 0.0;
        QTest::newRow("arabic decimal separator") << QStringLiteral("2\u066B5") << false << 0.0;
        QTest::newRow("hex") << "0x10" << false << 0.0;
        QTest::newRow("infinity") << "inf" << false << 0.0;
        // 400 nines exceed the largest double, about 1.8e308, so the reader must report no number,
        // not infinity.
        QTest::newRow("beyond a double") << QString(400, QLatin1Char('9')) << false << 0.0;
    }

    // One reading, whatever the user's locale: "12.5" is twelve and a half
    // also where the comma is the decimal point.
    void reading() {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        // The reader is given no locale, so changing the default is how a hidden dependence on it
        // would show: under de_DE, "12,5" could turn into 12.5.
        for (const char* name : {"C", "de_DE", "ar_EG", "fr_FR"}) {
            QLocale::setDefault(QLocale(QLatin1String(name)));
            const auto read = numberText::read(text);
            QCOMPARE(read.has_value(), isNumber);
            if (isNumber)
                QCOMPARE(*read, value);
        }
        QLocale::setDefault(QLocale::c());
    }

    void halvesGoToTheEvenNeighbour_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected");
        // Ties go to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4; rounding halves
        // away from zero would give 3 for the first.
        QTest::newRow("2.5") << 2.5 << 2;
        QTest::newRow("3.5") << 3.5 << 4;
        QTest::newRow("0.5") << 0.5 << 0;
        QTest::newRow("-0.5") << -0.5 << 0;
        QTest::newRow("-2.5") << -2.5 << -2;
        QTest::newRow("-3.5") << -3.5 << -4;
        QTest::newRow("2.4") << 2.4 << 2;
        QTest::newRow("2.6") << 2.6 << 3;
        QTest::newRow("-2.6") << -2.6 << -3;
        // Out-of-range values stop at the nearest limit; wrapping would turn 40000 into -25536.
        QTest::newRow("above 16 bits") << 40000.0 << 32767;
        QTest::newRow("below 16 bits") << -40000.0 << -32768;
    }

    void halvesGoToTheEvenNeighbour() {
        QFETCH(double, value);
        QFETCH(int, expected);
        QCOMPARE(int{numberText::toInt16(value)}, expected);
    }

    void recordHours_data() {
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<int>("expected");
        const QString am = belvor::kMorning;
        const QString pm = belvor::kEvening;
        QTest::newRow("12 morning is midnight") << "12" << am << 0;
        QTest::newRow("12 evening is noon") << "12" << pm << 12;
        QTest::newRow("1 morning") << "1" << am << 1;
        QTest::newRow("11 morning") << "11" << am << 11;
        QTest::newRow("1 evening") << "1" << pm << 13;
        QTest::newRow("11 evening") << "11" << pm << 23;
        QTest::newRow("fraction rounds down") << "2.5" << am << 2;
        // Twelve is recognised by its value, not its spelling; otherwise "12.0" in the evening
        // could become 24.
        QTest::newRow("12.0 counts as 12") << "12.0" << pm << 12;
        QTest::newRow("other marker is morning") << "3"
                                                 << "x" << 3;
        // The evening marker must match exactly, with no trimming or prefix match, so 3 stays 3
        // and does not become 15.
        QTest::newRow("evening with a blank is morning") << "3" << QString(pm + u' ') << 3;
        QTest::newRow("doubled evening is morning") << "3" << QString(pm + pm) << 3;
        QTest::newRow("empty marker is morning") << "3"
                                                 << "" << 3;
    }

    void recordHours() {
        QFETCH(QString, hour);
        QFETCH(QString, marker);
        QFETCH(int, expected);
        // Minute and second are plain zeros, so a failing row points to the hour or marker.
        const auto record = belvor::clockRecord({QDate(2026, 9, 1), hour, marker, "0", "0"});
        QCOMPARE(int{record.hour}, expected);
    }

    void recordTakesEveryField() {
        const auto record = belvor::clockRecord({QDate(2027, 2, 28), "9", belvor::kEvening, "41.9", "7.2"});
        // The third value is the weekday, with 0 for Sunday. 28 February 2027 is a Sunday, so a
        // computed weekday and a field left at zero both match. Evening 9 gives 21, and 41.9 and
        // 7.2 lose their fractions; rounding to nearest would give minute 42.
        const platform::SYSTEMTIME expected{2027, 2, 0, 28, 21, 41, 7, 0};
        QVERIFY(record == expected);
    }
};

// The class is defined in a .cpp file, so its generated moc code has to be included after it.
QTEST_MAIN(ClockNumbersTest)
#include "test_clock_numbers.moc"
