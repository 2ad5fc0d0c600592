// The icon's own window where there is no notification area: it stays where
// the user can find it.
#include "platform/shell/StandInWindow.h"

#include <QGuiApplication>
#include <QScreen>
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
