// The icon's own window where there is no notification area: it stays where
// the user can find it.
#include "platform/shell/NotifyIconData.h"
#include "platform/shell/StandInWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using platform::shell::StandInWindow;

class TestStandInWindow : public QObject {
    Q_OBJECT
private slots:
    // Closing or minimising it would lose the only way back to the program.
    void cannotBeLost() {
        StandInWindow standIn(0);
        standIn.show();
        QVERIFY(QTest::qWaitForWindowExposed(&standIn));
        QVERIFY(!standIn.close());
        QVERIFY(standIn.isVisible());
        QVERIFY(!standIn.isMinimized());
        QVERIFY(!(standIn.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(standIn.windowFlags() & Qt::WindowCloseButtonHint);
    }

    // Without a mouse: the keys that stand for a double click and for the
    // right button give their mouse messages, in the order the mouse gives them.
    void keysActAsTheButtons_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QList<quint32>>("messages");
        using namespace platform::shell;
        const QList<quint32> doubleClick{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP};
        const QList<quint32> rightClick{WM_RBUTTONDOWN, WM_RBUTTONUP};
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << doubleClick;
        QTest::newRow("Space") << int(Qt::Key_Space) << 0 << doubleClick;
        QTest::newRow("menu key") << int(Qt::Key_Menu) << 0 << rightClick;
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << rightClick;
        QTest::newRow("F10 alone") << int(Qt::Key_F10) << 0 << QList<quint32>{};
        QTest::newRow("a letter") << int(Qt::Key_A) << 0 << QList<quint32>{};
    }

    void keysActAsTheButtons() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QList<quint32>, messages);
        StandInWindow standIn(0);
        QSignalSpy spy(&standIn, &StandInWindow::mouseMessage);
        QTest::keyClick(&standIn, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QList<quint32> got;
        for (const QList<QVariant>& args : spy)
            got.append(args.at(0).toUInt());
        QCOMPARE(got, messages);
    }

    // Holding the keyboard, it is framed in the highlight colour.
    void theKeyboardShows() {
        StandInWindow standIn(0);
        const auto framed = [&standIn] {
            return standIn.grab().toImage().pixelColor(1, 1) == standIn.palette().color(QPalette::Highlight);
        };
        standIn.show();
        standIn.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&standIn));
        QTRY_VERIFY(standIn.hasFocus());
        QVERIFY(framed());
        standIn.clearFocus();
        QVERIFY(!framed());
    }

    // Bottom right of the work area, each further icon to the left.
    void bottomRightOfTheWorkArea() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        StandInWindow first(0);
        StandInWindow second(1);
        for (const StandInWindow* w : {&first, &second}) {
            QVERIFY(area.contains(w->geometry()));
            QVERIFY(w->geometry().bottom() > area.bottom() - 100);
        }
        QVERIFY(first.geometry().right() > area.right() - 100);
        QVERIFY(second.geometry().right() < first.geometry().left());
    }
};

QTEST_MAIN(TestStandInWindow)
#include "test_stand_in_window.moc"
