// The notification area: the record, the rules of its keys, how mouse actions
// reach the window, and the window of its own where there is no tray.
#include "platform/codepage/CodePage.h"
#include "platform/com/Picture.h"
#include "platform/menus/PopupMenu.h"
#include "platform/shell/NotifyIcon.h"
#include "platform/shell/StandInWindow.h"
#include "platform/shell/TrayIconView.h"
#include "platform/toolkit/Handles.h"
#include "tests/support/MenuChoice.h"
#include "tests/support/ScopedSeam.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <cstring>

using namespace platform::shell;
Q_DECLARE_METATYPE(platform::shell::TrayKind)

namespace {

NOTIFYICONDATA record(quint32 hWnd, quint32 uID, const QByteArray& tip = {}, quint32 flags = 7,
                      quint32 hIcon = 0) {
    NOTIFYICONDATA d{};
    d.cbSize = 88;
    d.hWnd = hWnd;
    d.uID = uID;
    d.uFlags = flags;
    d.uCallbackMessage = WM_MOUSEMOVE;
    d.hIcon = hIcon;
    std::memcpy(d.szTip, tip.constData(), size_t(qMin<qsizetype>(tip.size(), kTipSize)));
    return d;
}

// A window that records the mouse moves and other callback messages it gets.
class Receiver : public QWidget {
public:
    Receiver() { setMouseTracking(true); }
    QList<qreal> xs;
    QList<quint32> others;

protected:
    void mouseMoveEvent(QMouseEvent* e) override { xs.append(e->position().x()); }
    bool event(QEvent* e) override {
        if (e->type() == CallbackMessageEvent::eventType()) {
            others.append(static_cast<CallbackMessageEvent*>(e)->lParam);
            return true;
        }
        return QWidget::event(e);
    }
};

} // namespace

class TestNotifyIcon : public QObject {
    Q_OBJECT
private slots:
    // The spy sees each call as it was made, and only while it is set.
    void theSpySeesCallsWhileSet() {
        Receiver w;
        NOTIFYICONDATA d = record(platform::handles::windowHandle(&w), 0, "tip");
        QList<NotifyCall> seen;
        {
            const belvor::test::ScopedSeam spy(setNotifySpy, [&](const NotifyCall& call) { seen << call; });
            QCOMPARE(Shell_NotifyIconA(NIM_ADD, &d), 1);
            QCOMPARE(Shell_NotifyIconA(NIM_ADD, &d), 0);
        }
        QCOMPARE(Shell_NotifyIconA(NIM_DELETE, &d), 1);
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].message, NIM_ADD);
        QCOMPARE(quint32(seen[0].data.hWnd), quint32(d.hWnd));
        QCOMPARE(seen[0].result, 1);
        QCOMPARE(seen[1].result, 0);
    }

    void recordLayout() {
        NOTIFYICONDATA d = record(0x01020304, 5, "tip", 7, 0xa0b0c0d0);
        const auto* b = reinterpret_cast<const uchar*>(&d);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(b), 8),
                 QByteArray("\x58\0\0\0\x04\x03\x02\x01", 8));
        QCOMPARE(b[8], uchar(5));
        QCOMPARE(b[12], uchar(7));
        QCOMPARE(qFromLittleEndian<quint16>(b + 16), quint16(512));
        QCOMPARE(qFromLittleEndian<quint32>(b + 20), 0xa0b0c0d0u);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(b + 24), 3), QByteArray("tip"));
    }

    void keysAddModifyDelete() {
        Receiver w;
        const quint32 h = platform::handles::windowHandle(&w);
        NOTIFYICONDATA d = record(h, 0, "one");
        QCOMPARE(Shell_NotifyIconA(NIM_MODIFY, &d), 0);
        QCOMPARE(Shell_NotifyIconA(NIM_ADD, &d), 1);
        NOTIFYICONDATA again = record(h, 0, "two");
        QCOMPARE(Shell_NotifyIconA(NIM_ADD, &again), 0); // the same key: refused, nothing changed
        QCOMPARE(icon(h, 0)->tip, QString("one"));
        NOTIFYICONDATA other = record(h, 1, "other");
        QCOMPARE(Shell_NotifyIconA(NIM_ADD, &other), 1);
        QCOMPARE(icons().size(), 2);
        QCOMPARE(Shell_NotifyIconA(NIM_MODIFY, &again), 1);
        QCOMPARE(icon(h, 0)->tip, QString("two"));
        // Only the fields that the flags name change.
        NOTIFYICONDATA tipOnly = record(h, 0, "three", NIF_TIP, 1234);
        QCOMPARE(Shell_NotifyIconA(NIM_MODIFY, &tipOnly), 1);
        QCOMPARE(icon(h, 0)->hIcon, 0u);
        QCOMPARE(Shell_NotifyIconA(NIM_DELETE, &d), 1);
        QCOMPARE(Shell_NotifyIconA(NIM_DELETE, &d), 0);
        QCOMPARE(Shell_NotifyIconA(NIM_DELETE, &other), 1);
        QVERIFY(icons().isEmpty());
    }

    void refusedRecords() {
        Receiver w;
        NOTIFYICONDATA d = record(platform::handles::windowHandle(&w), 0);
        d.cbSize = 504; // a later, longer form
        QCOMPARE(Shell_NotifyIconA(NIM_ADD, &d), 0);
        QCOMPARE(Shell_NotifyIconA(NIM_ADD, nullptr), 0);
        NOTIFYICONDATA noWindow = record(0x7ffffff0, 0);
        QCOMPARE(Shell_NotifyIconA(NIM_ADD, &noWindow), 0);
        NOTIFYICONDATA ok = record(platform::handles::windowHandle(&w), 0);
        QCOMPARE(Shell_NotifyIconA(9, &ok), 0);
        QVERIFY(icons().isEmpty());
    }

    void iconGoesWithItsWindow() {
        auto* w = new Receiver;
        const quint32 h = platform::handles::windowHandle(w);
        NOTIFYICONDATA d = record(h, 0);
        QCOMPARE(Shell_NotifyIconA(NIM_ADD, &d), 1);
        delete w;
        QVERIFY(icons().isEmpty());
        QVERIFY(!deliverMouseMessage(h, 0, WM_LBUTTONDOWN));
    }

    void mouseActionsReachTheWindow() {
        Receiver w;
        const quint32 h = platform::handles::windowHandle(&w);
        NOTIFYICONDATA d = record(h, 3);
        QCOMPARE(Shell_NotifyIconA(NIM_ADD, &d), 1);
        QVERIFY(deliverMouseMessage(h, 3, WM_LBUTTONDOWN));
        QVERIFY(deliverMouseMessage(h, 3, WM_RBUTTONUP));
        QVERIFY(w.xs.isEmpty()); // posted, not sent
        QCoreApplication::sendPostedEvents();
        QCOMPARE(w.xs, (QList<qreal>{513, 517}));
        // Another callback number arrives as a message of its own.
        d.uCallbackMessage = 0x8001;
        QCOMPARE(Shell_NotifyIconA(NIM_MODIFY, &d), 1);
        QVERIFY(deliverMouseMessage(h, 3, WM_LBUTTONUP));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(w.others, QList<quint32>{514});
        QVERIFY(!deliverMouseMessage(h, 4, WM_LBUTTONUP));
        QCOMPARE(Shell_NotifyIconA(NIM_DELETE, &d), 1);
    }

    void trayActivationsInWindowsOrder_data() {
        QTest::addColumn<TrayKind>("kind");
        QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
        QTest::addColumn<QList<quint32>>("messages");
        const auto x = TrayKind::XEmbed;
        const auto sni = TrayKind::StatusNotifier;
        QTest::newRow("xembed left press") << x << QSystemTrayIcon::Trigger << QList<quint32>{513, 514};
        QTest::newRow("xembed double click") << x << QSystemTrayIcon::DoubleClick << QList<quint32>{515, 514};
        QTest::newRow("xembed right press") << x << QSystemTrayIcon::Context << QList<quint32>{516, 517};
        QTest::newRow("xembed middle press") << x << QSystemTrayIcon::MiddleClick << QList<quint32>{519, 520};
        QTest::newRow("xembed unknown") << x << QSystemTrayIcon::Unknown << QList<quint32>{};
        // Activate opens the program: a whole double click.
        QTest::newRow("sni Activate")
            << sni << QSystemTrayIcon::Trigger << QList<quint32>{513, 514, 515, 514};
        QTest::newRow("sni ContextMenu") << sni << QSystemTrayIcon::Context << QList<quint32>{516, 517};
        QTest::newRow("sni SecondaryActivate")
            << sni << QSystemTrayIcon::MiddleClick << QList<quint32>{519, 520};
    }
    void trayActivationsInWindowsOrder() {
        QFETCH(TrayKind, kind);
        QFETCH(QSystemTrayIcon::ActivationReason, reason);
        QFETCH(QList<quint32>, messages);
        QCOMPARE(mouseMessagesOf(reason, kind), messages);
    }

    // The copy of the menu that a StatusNotifierItem host shows: an answer
    // there reaches the window as a right click whose menu it answers.
    void menuAnsweredInTheNotificationArea() {
        namespace menus = platform::menus;
        Receiver w;
        const quint32 h = platform::handles::windowHandle(&w);
        const qint32 m = menus::CreatePopupMenu();
        menus::AppendMenuA(m, menus::MF_STRING, 7, "Seven");
        setIconMenu(h, 0, m); // before the icon is there, as a host sets PopUp before SetIcon
        NOTIFYICONDATA d = record(h, 0);
        QCOMPARE(Shell_NotifyIconA(NIM_ADD, &d), 1);
        QMenu* copy = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == u"trayMenuCopy")
                copy = qobject_cast<QMenu*>(top);
        QVERIFY(copy);
        QCOMPARE(copy->actions().size(), 1);

        belvor::test::MenuChoice dismiss;
        copy->actions()[0]->trigger();
        // Nothing is opened: the window's own popup is answered with the item.
        QCOMPARE(menus::TrackPopupMenu(m, menus::TPM_RETURNCMD, 0, 0, 0, 0, nullptr), 7);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(w.xs, (QList<qreal>{516, 517}));
        // An answer the window did not use is gone once the click has passed.
        copy->actions()[0]->trigger();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(menus::TrackPopupMenu(m, menus::TPM_RETURNCMD, 0, 0, 0, 0, nullptr), 0);
        QCOMPARE(Shell_NotifyIconA(NIM_DELETE, &d), 1);
    }

    // Offscreen there is no notification area: the icon gets a window of its own.
    void standInWindow() {
        Receiver w;
        const quint32 h = platform::handles::windowHandle(&w);
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        const auto picture = platform::com::Picture::icon({image});
        NOTIFYICONDATA d = record(h, 0, platform::codepage::toAnsi(QString("بيلفور")), 7, picture->handle());
        QCOMPARE(Shell_NotifyIconA(NIM_ADD, &d), 1);
        QVERIFY(!icon(h, 0)->inTray);
        StandInWindow* standIn = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<StandInWindow*>(top))
                standIn = s;
        QVERIFY(standIn && standIn->isVisible());
        QCOMPARE(standIn->toolTip(), QString("بيلفور"));
        QCOMPARE(icon(h, 0)->geometry, standIn->frameGeometry());

        // A click, then a right double click as the window system delivers it:
        // press, release, double click in place of the second press, release.
        QTest::mouseClick(standIn, Qt::LeftButton);
        QTest::mousePress(standIn, Qt::RightButton);
        QTest::mouseRelease(standIn, Qt::RightButton);
        QTest::mouseDClick(standIn, Qt::RightButton);
        QTest::mouseRelease(standIn, Qt::RightButton);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(w.xs, (QList<qreal>{513, 514, 516, 517, 518, 517}));
        // Its close box does not take the icon away.
        standIn->close();
        QVERIFY(icon(h, 0));
        QCOMPARE(Shell_NotifyIconA(NIM_DELETE, &d), 1);
    }
};

QTEST_MAIN(TestNotifyIcon)
#include "test_notify_icon.moc"
