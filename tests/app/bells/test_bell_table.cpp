/*
 * Checks the fixed table of 26 bells against a second copy of the same data written out by hand,
 * so a change to the table has to be made in both places. One test goes from a bell's number to
 * its values and to the object names formed from that number; the other goes from a timetable to
 * its description and its run of bells. Both are data-driven: the _data method fills the rows, and
 * Qt Test runs the method of the same name once for each row. Only the table is read, so no window
 * is opened.
 */
#include "app/bells/BellTable.h"

#include <QtTest>

using belvor::Bell;
using belvor::Timetable;
namespace bells = belvor::bells;

// Lets Timetable be a test column: addColumn and QFETCH carry values through Qt's meta-type
// system. The macro specialises a template, so it stands at global scope and ahead of the first
// use.
Q_DECLARE_METATYPE(Timetable)

class BellTableTest : public QObject {
    Q_OBJECT
private slots:
    // Every bell as the school's day is laid out: its timetable, the store
    // column that keeps its time, its caption with its spaces, and its sound.
    void everyBell_data() {
        // The order here is the order of the values streamed into each row below, and each name
        // must equal the variable name that everyBell gives to QFETCH. Both are matched at run
        // time, so a mismatch shows up as a failing test and not as a build error.
        QTest::addColumn<int>("number");
        QTest::addColumn<Timetable>("timetable");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("sound");
        QTest::newRow("bell 1") << 1 << Timetable::WithFiveMinutes << QStringLiteral("1")
                                << QStringLiteral("بداية الطابور") << QStringLiteral("Ring.wav");
        QTest::newRow("bell 2") << 2 << Timetable::WithFiveMinutes << QStringLiteral("2")
                                << QStringLiteral("نهاية الطابور وبداية الحصة الأولى")
                                << QStringLiteral("Ring.wav");
        QTest::newRow("bell 3") << 3 << Timetable::WithFiveMinutes << QStringLiteral("3")
                                << QStringLiteral("نهاية الحصة الأولى") << QStringLiteral("Ring.wav");
        QTest::newRow("bell 4") << 4 << Timetable::WithFiveMinutes << QStringLiteral("4")
                                << QStringLiteral("بداية الحصة الثانية") << QStringLiteral("Ring.wav");
        QTest::newRow("bell 5") << 5 << Timetable::WithFiveMinutes << QStringLiteral("5")
                                << QStringLiteral("نهاية الحصة الثانية") << QStringLiteral("Ring.wav");
        QTest::newRow("bell 6") << 6 << Timetable::WithFiveMinutes << QStringLiteral("6")
                                << QStringLiteral("بداية الحصة الثالثة") << QStringLiteral("Ring.wav");
        // The space that ends this caption is part of the expected value. QCOMPARE is exact, so
        // trimming it here or in the table alone makes the row fail.
        QTest::newRow("bell 7") << 7 << Timetable::WithFiveMinutes << QStringLiteral("7")
                                << QStringLiteral("نهاية الحصة الثالثة ") << QStringLiteral("Ring.wav");
        QTest::newRow("bell 8") << 8 << Timetable::WithFiveMinutes << QStringLiteral("8")
                                << QStringLiteral("بداية الحصة الرابعة") << QStringLiteral("Ring.wav");
        QTest::newRow("bell 9") << 9 << Timetable::WithFiveMinutes << QStringLiteral("9")
                                << QStringLiteral("نهاية الحصة الرابعة") << QStringLiteral("Ring.wav");
        QTest::newRow("bell 10") << 10 << Timetable::WithFiveMinutes << QStringLiteral("10")
                                 << QStringLiteral("بداية الحصة الخامسة") << QStringLiteral("Ring.wav");
        QTest::newRow("bell 11") << 11 << Timetable::WithFiveMinutes << QStringLiteral("11")
                                 << QStringLiteral("نهاية الحصة الخامسة") << QStringLiteral("Ring.wav");
        // The only row whose sound is not Ring.wav. Its caption begins with a space, which is
        // compared too.
        QTest::newRow("bell 12") << 12 << Timetable::WithFiveMinutes << QStringLiteral("12")
                                 << QStringLiteral(" صلاة الظهر") << QStringLiteral("Athan.wav");
        QTest::newRow("bell 13") << 13 << Timetable::WithFiveMinutes << QStringLiteral("13")
                                 << QStringLiteral("بداية الحصة السادسة") << QStringLiteral("Ring.wav");
        QTest::newRow("bell 14") << 14 << Timetable::WithFiveMinutes << QStringLiteral("14")
                                 << QStringLiteral("نهاية الحصة السادسة") << QStringLiteral("Ring.wav");
        QTest::newRow("bell 15") << 15 << Timetable::WithFiveMinutes << QStringLiteral("15")
                                 << QStringLiteral("بداية الحصة السابعة") << QStringLiteral("Ring.wav");
        QTest::newRow("bell 16") << 16 << Timetable::WithFiveMinutes << QStringLiteral("16")
                                 << QStringLiteral("نهاية الحصة السابعة") << QStringLiteral("Ring.wav");
        // The second timetable starts here. Bell numbers run on, but columns begin again at 1
        // because each timetable has its own store table: the column is the number minus 16, so
        // bell 17 is column 1 and bell 26 is column 10. The caption differs from that of bell 1 by
        // the space at its end.
        QTest::newRow("bell 17") << 17 << Timetable::WithoutFiveMinutes << QStringLiteral("1")
                                 << QStringLiteral("بداية الطابور ") << QStringLiteral("Ring.wav");
        QTest::newRow("bell 18") << 18 << Timetable::WithoutFiveMinutes << QStringLiteral("2")
                                 << QStringLiteral("نهاية الطابور وبداية الحصة الأولى")
                                 << QStringLiteral("Ring.wav");
        // With no gap between lessons, one bell ends a lesson and starts the next, where the first
        // timetable rings twice (bells 3 and 4).
        QTest::newRow("bell 19") << 19 << Timetable::WithoutFiveMinutes << QStringLiteral("3")
                                 << QStringLiteral("نهاية الحصة الأولى وبداية الحصة الثانية")
                                 << QStringLiteral("Ring.wav");
        QTest::newRow("bell 20") << 20 << Timetable::WithoutFiveMinutes << QStringLiteral("4")
                                 << QStringLiteral("نهاية الحصة الثانية وبداية الحصة الثالثة")
                                 << QStringLiteral("Ring.wav");
        QTest::newRow("bell 21") << 21 << Timetable::WithoutFiveMinutes << QStringLiteral("5")
                                 << QStringLiteral("نهاية الحصة الثالثة وبداية الفسحة")
                                 << QStringLiteral("Ring.wav");
        QTest::newRow("bell 22") << 22 << Timetable::WithoutFiveMinutes << QStringLiteral("6")
                                 << QStringLiteral("نهاية الفسحة وبداية الحصة الرابعة")
                                 << QStringLiteral("Ring.wav");
        QTest::newRow("bell 23") << 23 << Timetable::WithoutFiveMinutes << QStringLiteral("7")
                                 << QStringLiteral("نهاية الحصة الرابعة وبداية الحصة الخامسة")
                                 << QStringLiteral("Ring.wav");
        QTest::newRow("bell 24") << 24 << Timetable::WithoutFiveMinutes << QStringLiteral("8")
                                 << QStringLiteral("نهاية الحصة الخامسة وبداية الحصة السادسة")
                                 << QStringLiteral("Ring.wav");
        QTest::newRow("bell 25") << 25 << Timetable::WithoutFiveMinutes << QStringLiteral("9")
                                 << QStringLiteral("نهاية الحصة السادسة وبداية الحصة السابعة")
                                 << QStringLiteral("Ring.wav");
        QTest::newRow("bell 26") << 26 << Timetable::WithoutFiveMinutes << QStringLiteral("10")
                                 << QStringLiteral("نهاية الحصة السابعة") << QStringLiteral("Ring.wav");
    }

    void everyBell() {
        QFETCH(int, number);
        QFETCH(Timetable, timetable);
        QFETCH(QString, column);
        QFETCH(QString, caption);
        QFETCH(QString, sound);
        const Bell& bell = bells::bell(number);
        // Shows that the lookup goes by bell number, counted from 1, and not by a position counted
        // from 0.
        QCOMPARE(bell.number, number);
        QCOMPARE(bell.timetable, timetable);
        QCOMPARE(bell.columnName(), column);
        QCOMPARE(bells::text(bell.caption), caption);
        QCOMPARE(bells::text(bell.sound), sound);
        // These three names have no column because they follow from the number across both
        // timetables: bell 17 gives Timer17, Text17 and Label17, although its store column is 1.
        QCOMPARE(bell.timerName(), QStringLiteral("Timer%1").arg(number));
        QCOMPARE(bell.fieldName(), QStringLiteral("Text%1").arg(number));
        QCOMPARE(bell.labelName(), QStringLiteral("Label%1").arg(number));
    }

    // Each timetable lists its own bells in ascending order, with its table,
    // binding, frame and caption.
    void timetables_data() {
        QTest::addColumn<Timetable>("timetable");
        // Both ends are included: 1 to 16 is sixteen bells and 17 to 26 is ten, with no number
        // shared or left out between the two rows.
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("binding");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("caption");
        // The plain literals still fit the QString columns, because Qt Test turns a const char*
        // streamed into a row into a QString.
        QTest::newRow("with five minutes") << Timetable::WithFiveMinutes << 1 << 16 << "db_5_minot"
                                           << "Data1"
                                           << "Frame1" << QStringLiteral("مع الخمس دقائق بين الحصص");
        QTest::newRow("without five minutes") << Timetable::WithoutFiveMinutes << 17 << 26 << "db_no_5"
                                              << "Data2"
                                              << "Frame2" << QStringLiteral("بدون الخمس دقائق بين الحصص");
    }

    void timetables() {
        QFETCH(Timetable, timetable);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QString, table);
        QFETCH(QString, binding);
        QFETCH(QString, frame);
        QFETCH(QString, caption);
        const auto& info = bells::info(timetable);
        QCOMPARE(bells::text(info.table), table);
        QCOMPARE(bells::text(info.binding), binding);
        QCOMPARE(bells::text(info.frame), frame);
        QCOMPARE(bells::text(info.caption), caption);
        // The numbers are gathered first and compared as one list, so a missing bell, a repeated
        // one, a wrong order or a bell of the other timetable all fail the same comparison.
        QList<int> numbers;
        for (const Bell& bell : bells::of(timetable))
            numbers.append(bell.number);
        QList<int> expected;
        for (int n = first; n <= last; ++n)
            expected.append(n);
        QCOMPARE(numbers, expected);
    }
};

// Runs the tests without creating an application object, which reading the table does not need.
// The moc file is included after it because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_APPLESS_MAIN(BellTableTest)
#include "test_bell_table.moc"
