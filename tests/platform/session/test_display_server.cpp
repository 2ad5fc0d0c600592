// Which display server the program talks to, for each kind of session.
#include "platform/session/DisplayServer.h"

#include <QTest>

using platform::session::displayPlatformFor;
using platform::session::SessionDisplays;

// choice() tests the decision as a plain function of its three inputs; setsTheEnvironment() tests
// it again through the process environment, which it changes for the whole process.
class TestDisplayServer : public QObject {
    Q_OBJECT
private slots:
    void choice_data() {
        QTest::addColumn<QByteArray>("requested");
        QTest::addColumn<bool>("x11");
        QTest::addColumn<bool>("wayland");
        QTest::addColumn<QByteArray>("chosen");
        QTest::newRow("X11 desktop") << QByteArray() << true << false << QByteArray("xcb");
        // Where both displays exist the value is a list that Qt tries from left to right, so xcb
        // is preferred and wayland is the fallback.
        QTest::newRow("Wayland desktop with Xwayland")
            << QByteArray() << true << true << QByteArray("xcb;wayland");
        QTest::newRow("Wayland desktop without Xwayland")
            << QByteArray() << false << true << QByteArray("wayland");
        QTest::newRow("no display at all: Qt's own default")
            << QByteArray() << false << false << QByteArray();
        QTest::newRow("the user's own choice wins")
            << QByteArray("wayland") << true << true << QByteArray("wayland");
        QTest::newRow("a test's own choice wins")
            << QByteArray("offscreen") << true << false << QByteArray("offscreen");
    }
    void choice() {
        QFETCH(QByteArray, requested);
        QFETCH(bool, x11);
        QFETCH(bool, wayland);
        QFETCH(QByteArray, chosen);
        QCOMPARE(displayPlatformFor(SessionDisplays{requested, x11, wayland}), chosen);
    }

    // The choice reaches Qt through the environment, before any application.
    void setsTheEnvironment() {
        // A value inherited from the shell would count as the user's own choice and win, so it has
        // to go before the displays are set.
        qunsetenv("QT_QPA_PLATFORM");
        qputenv("DISPLAY", ":7");
        qputenv("WAYLAND_DISPLAY", "wayland-7");
        platform::session::chooseDisplayServer();
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("xcb;wayland"));
        // Both displays are still set, so a second call that ignored the existing value would turn
        // offscreen back into "xcb;wayland".
        qputenv("QT_QPA_PLATFORM", "offscreen");
        platform::session::chooseDisplayServer();
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("offscreen"));
    }
};

QTEST_APPLESS_MAIN(TestDisplayServer)
#include "test_display_server.moc"
