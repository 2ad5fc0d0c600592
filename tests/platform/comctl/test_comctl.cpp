/*
 * Checks the up-down arrows and the date picker through their public calls, with mouse clicks and
 * key presses sent straight to the widgets. The arrows are driven from a table of starting values,
 * with and without wrapping, and the same step is made by mouse and by key. The remaining tests
 * cover layout, focus and clamping to the range, and that a date put in the picker comes back
 * whole and in parts. Each test builds its own widget, so no state passes between them.
 */
#include "platform/comctl/DTPicker.h"
#include "platform/comctl/UpDown.h"

#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using platform::UpDown;

class ComctlTest : public QObject {
    Q_OBJECT
private slots:
    void upDownArrowsStepAndStopAtTheEnds_data() {
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("expected");
        QTest::newRow("up") << false << 0 << true << 1;
        QTest::newRow("down") << false << 5 << false << 4;
        QTest::newRow("up at the top stays") << false << 10 << true << 10;
        QTest::newRow("down at the bottom stays") << false << 0 << false << 0;
        QTest::newRow("up at the top wraps") << true << 10 << true << 0;
        QTest::newRow("down at the bottom wraps") << true << 0 << false << 10;
    }

    void upDownArrowsStepAndStopAtTheEnds() {
        QFETCH(bool, wrap);
        QFETCH(int, start);
        QFETCH(bool, up);
        QFETCH(int, expected);
        UpDown arrows;
        arrows.resize(17, 25);
        // The rows of the data table rely on this range: 0 and 10 are the ends where the arrows
        // stop or wrap.
        arrows.setRange(0, 10);
        arrows.setWrap(wrap);
        arrows.setValue(start);
        arrows.show();
        QSignalSpy changes(&arrows, &UpDown::change);
        QTest::mouseClick(up ? arrows.upArrow() : arrows.downArrow(), Qt::LeftButton);
        QCOMPARE(arrows.value(), expected);
        // One signal for a real change and none when the value stays at an end.
        QCOMPARE(changes.size(), expected == start ? 0 : 1);

        // The Up and Down keys do the same once the control has the focus.
        arrows.setValue(start);
        // Cleared after the value is put back, so that a signal from that call is not counted with
        // the key press.
        changes.clear();
        QTest::keyClick(&arrows, up ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(arrows.value(), expected);
        QCOMPARE(changes.size(), expected == start ? 0 : 1);
    }

    void upDownIsVerticalAndTakesNoFocusByClick() {
        UpDown arrows;
        arrows.resize(17, 25);
        arrows.show();
        // The height of 25 is odd: the upper arrow gets 12 pixels and the lower one the remaining
        // 13, with no gap between them.
        QCOMPARE(arrows.upArrow()->geometry(), QRect(0, 0, 17, 12));
        QCOMPARE(arrows.downArrow()->geometry(), QRect(0, 12, 17, 13));
        QCOMPARE(arrows.focusPolicy(), Qt::TabFocus);
        QCOMPARE(arrows.upArrow()->focusPolicy(), Qt::NoFocus);
    }

    void upDownKeepsItsValueInRange() {
        UpDown arrows;
        arrows.setRange(0, 10);
        arrows.setValue(42);
        QCOMPARE(arrows.value(), 10);
        // Narrowing the range pulls the current value along: 10 becomes 5, the new upper end.
        arrows.setRange(3, 5);
        QCOMPARE(arrows.value(), 5);
        arrows.setValue(-7);
        QCOMPARE(arrows.value(), 3);
    }

    void datePickerHoldsADate() {
        platform::DTPicker picker(nullptr, QStringLiteral("dtpDate"));
        picker.setValue(QDate(2027, 2, 28));
        QCOMPARE(picker.value(), QDate(2027, 2, 28));
        QCOMPARE(picker.year(), 2027);
        // Months count from 1, so February is 2.
        QCOMPARE(picker.month(), 2);
        QCOMPARE(picker.day(), 28);
        QCOMPARE(picker.objectName(), QStringLiteral("dtpDate"));
    }
};

QTEST_MAIN(ComctlTest)
#include "test_comctl.moc"
