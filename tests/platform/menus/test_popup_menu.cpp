// Popup menus over QMenu: items and their numbers, texts in the 8-bit code
// page, the lookup buffer, and a real menu chosen from with the keyboard.
#include "platform/codepage/CodePage.h"
#include "platform/menus/PopupMenu.h"
#include "tests/support/MenuChoice.h"
#include "tests/support/ScopedSeam.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

using namespace platform::menus;

// Menus are handled through integer handles as a caller would do it, and menuOf gives the QMenu
// behind a handle so that the two views can be compared. The tracking tests also touch state
// outside the menus, the waiting answer and the chooser, so a test that sets either must leave
// none behind for the next.
class TestPopupMenu : public QObject {
    Q_OBJECT
private slots:
    void itemsAndLookups() {
        const qint32 m = CreatePopupMenu();
        const qint32 sub = CreatePopupMenu();
        QVERIFY(m != 0 && sub != 0 && m != sub);
        const QByteArray arabic = platform::codepage::toAnsi(QString("حول هذا البرنامج"));
        QCOMPARE(AppendMenuA(m, MF_STRING, 1, "&Show"), 1);
        QCOMPARE(AppendMenuA(m, MF_SEPARATOR, 0, ""), 1);
        // With MF_POPUP the third argument is the handle of the submenu and not a command number.
        QCOMPARE(AppendMenuA(m, MF_POPUP, quint32(sub), "More"), 1);
        QCOMPARE(AppendMenuA(sub, MF_STRING, 9, arabic.constData()), 1);
        // A handle that belongs to no menu is refused with 0, whether it names the submenu or the
        // menu to append to.
        QCOMPARE(AppendMenuA(m, MF_POPUP, 0x7ffffff0, "nothing"), 0);
        QCOMPARE(AppendMenuA(0, MF_STRING, 1, "x"), 0);

        QMenu* menu = menuOf(m);
        // Three and not four: the refused "nothing" left no item behind.
        QCOMPARE(menu->actions().size(), 3);
        QCOMPARE(menu->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(menu->actions()[2]->menu(), menuOf(sub));
        QCOMPARE(menuOf(sub)->actions()[0]->text(), QString("حول هذا البرنامج"));

        char buffer[255];
        // The length counts the ampersand but not the closing zero.
        QCOMPARE(GetMenuStringA(m, 1, buffer, 255, MF_BYCOMMAND), 5);
        QCOMPARE(QByteArray(buffer), QByteArray("&Show")); // exactly as given, zero-ended
        // Command 9 sits in the submenu while the outer menu is asked, so a lookup by command has
        // to go down into submenus.
        QCOMPARE(GetMenuStringA(m, 9, buffer, 255, MF_BYCOMMAND), int(arabic.size()));
        QCOMPARE(QByteArray(buffer), arabic);
        QCOMPARE(GetMenuStringA(m, 0, buffer, 255, MF_BYCOMMAND), 0); // the separator
        // By position the number is an index from zero: 0 is "&Show", 1 the separator, 2 "More"
        // with its four letters.
        QCOMPARE(GetMenuStringA(m, 2, buffer, 255, MF_BYPOSITION), 4);
        // The size includes the closing zero, so a buffer of 3 takes two characters, and the
        // result is the number copied, not the full length.
        QCOMPARE(GetMenuStringA(m, 1, buffer, 3, MF_BYCOMMAND), 2);
        QCOMPARE(QByteArray(buffer), QByteArray("&S"));
        // Without a buffer the full length is returned, which lets a caller measure a text before
        // making room for it.
        QCOMPARE(GetMenuStringA(m, 1, nullptr, 0, MF_BYCOMMAND), 5);
        QCOMPARE(GetMenuStringA(m, 77, buffer, 255, MF_BYCOMMAND), 0);
        QCOMPARE(GetMenuStringA(12345, 1, buffer, 255, MF_BYCOMMAND), 0);

        // Longer than the buffer: of 300 characters 254 fit, and the last byte is kept for the
        // closing zero.
        const QByteArray longText(300, 'x');
        AppendMenuA(m, MF_STRING, 20, longText.constData());
        QCOMPARE(GetMenuStringA(m, 20, buffer, 255, MF_BYCOMMAND), 254);
    }

    // The lookup for a number that is nowhere would go round the loop for good if it followed
    // submenus blindly. It has to come back with 0, whether or not the append was accepted.
    void aMenuThatContainsItself() {
        const qint32 m = CreatePopupMenu();
        AppendMenuA(m, MF_POPUP, quint32(m), "loop");
        char buffer[8];
        QCOMPARE(GetMenuStringA(m, 3, buffer, 8, MF_BYCOMMAND), 0);
    }

    void trackWithTheKeyboard_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<qint32>("command");
        // Nothing is highlighted at first, so the three Down keys reach 1, then 2, then 4, as the
        // separator is passed over.
        QTest::newRow("third item") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}
                                    << 4;
        QTest::newRow("dismissed") << QList<int>{Qt::Key_Escape} << 0;
    }
    void trackWithTheKeyboard() {
        QFETCH(QList<int>, keys);
        QFETCH(qint32, command);
        const qint32 m = CreatePopupMenu();
        AppendMenuA(m, MF_STRING, 1, "A");
        AppendMenuA(m, MF_STRING, 2, "B");
        AppendMenuA(m, MF_SEPARATOR, 0, "");
        AppendMenuA(m, MF_STRING, 4, "C");
        QPoint shownAt;
        // Queued before the call because TrackPopupMenu does not return until the menu closes. The
        // timer fires inside the menu's own event loop, and the position is read before the keys
        // because the last key closes the menu.
        QTimer::singleShot(0, [&] {
            QMenu* menu = menuOf(m);
            QVERIFY(menu->isVisible());
            shownAt = menu->pos();
            for (int key : keys)
                QTest::keyClick(menu, Qt::Key(key));
        });
        int nested = 0;
        QTimer::singleShot(0, [&] { ++nested; }); // the loop runs while the menu is open
        QCOMPARE(TrackPopupMenu(m, TPM_RETURNCMD, 300, 200, 0, 0, nullptr), command);
        QCOMPARE(nested, 1);
        QVERIFY(!menuOf(m)->isVisible());
        // The menu's top-left corner at the point, right to left as it is.
        QCOMPARE(shownAt, QPoint(300, 200));
    }

    // A QMenu has a single menuAction, and adding the same action twice moves it instead of
    // showing it twice. Each attachment therefore needs an action of its own, with its own text,
    // leading to the same submenu.
    void aSubmenuAttachedTwiceIsTwoItems() {
        const qint32 m = CreatePopupMenu();
        const qint32 sub = CreatePopupMenu();
        AppendMenuA(sub, MF_STRING, 5, "Inner");
        QCOMPARE(AppendMenuA(m, MF_POPUP, quint32(sub), "One"), 1);
        AppendMenuA(m, MF_STRING, 6, "Between");
        QCOMPARE(AppendMenuA(m, MF_POPUP, quint32(sub), "Two"), 1);
        const QList<QAction*> items = menuOf(m)->actions();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0]->text(), QString("One"));
        QCOMPARE(items[2]->text(), QString("Two"));
        QCOMPARE(items[0]->menu(), menuOf(sub));
        QCOMPARE(items[2]->menu(), menuOf(sub));
        char buffer[16];
        QCOMPARE(GetMenuStringA(m, 2, buffer, 16, MF_BYPOSITION), 3);
        QCOMPARE(QByteArray(buffer), QByteArray("Two"));
    }

    // An answer given in the notification area's copy of the menu.
    void answeredElsewhere() {
        const qint32 m = CreatePopupMenu();
        const qint32 sub = CreatePopupMenu();
        AppendMenuA(m, MF_STRING, 1, "A");
        AppendMenuA(sub, MF_STRING, 2, "Inner");
        AppendMenuA(m, MF_POPUP, quint32(sub), "More");
        const qint32 other = CreatePopupMenu();
        AppendMenuA(other, MF_STRING, 3, "Elsewhere");
        belvor::test::MenuChoice dismiss;
        // The answer waits for the next TrackPopupMenu, which uses it up and returns without
        // opening the menu. An item inside a submenu counts as part of the menu, so 2 comes back.
        answerNextTrack(menuOf(sub)->actions()[0]);
        QCOMPARE(TrackPopupMenu(m, TPM_RETURNCMD, 0, 0, 0, 0, nullptr), 2);
        answerNextTrack(menuOf(other)->actions()[0]); // not in this menu
        QCOMPARE(TrackPopupMenu(m, TPM_RETURNCMD, 0, 0, 0, 0, nullptr), 0);
        // A null answer is still an answer: the call returns 0 at once. That the menu stayed
        // closed shows only in the count of opened menus, which is still 0 after three calls.
        answerNextTrack(nullptr); // closed without a choice
        QCOMPARE(TrackPopupMenu(m, TPM_RETURNCMD, 0, 0, 0, 0, nullptr), 0);
        QCOMPARE(dismiss.opened, 0);
        // Had this answer survived clearAnswer, the call would return 1 without opening. Instead
        // the menu opens and is dismissed, giving 0.
        answerNextTrack(menuOf(m)->actions()[0]);
        clearAnswer();
        QCOMPARE(TrackPopupMenu(m, TPM_RETURNCMD, 0, 0, 0, 0, nullptr), 0);
        QCOMPARE(dismiss.opened, 1); // the menu opened: no answer was waiting
    }

    void trackRules() {
        QCOMPARE(TrackPopupMenu(0, TPM_RETURNCMD, 0, 0, 0, 0, nullptr), 0);
        const qint32 m = CreatePopupMenu();
        AppendMenuA(m, MF_STRING, 6, "six");
        // Starts at -1 so that the 0 checked below can only come from the refused inner call, not
        // from a chooser that never ran.
        int inner = -1;
        const belvor::test::ScopedSeam chooser(setChooser, [&](QMenu* menu, const QPoint&) {
            // While one menu is open, another cannot be.
            inner = TrackPopupMenu(m, TPM_RETURNCMD, 0, 0, 0, 0, nullptr);
            return menu->actions().front();
        });
        QCOMPARE(TrackPopupMenu(m, TPM_RETURNCMD, 0, 0, 0, 0, nullptr), 6);
        QCOMPARE(inner, 0);
        // Without TPM_RETURNCMD the result only tells success, so it is 1 although the chosen item
        // has number 6.
        QCOMPARE(TrackPopupMenu(m, 0, 0, 0, 0, 0, nullptr), 1);
    }

    void cursor() {
        POINT p;
        QCOMPARE(GetCursorPos(&p), 1);
        QCOMPARE(GetCursorPos(nullptr), 0);
    }
};

// QMenu is a widget and needs the QApplication that this main makes.
QTEST_MAIN(TestPopupMenu)
#include "test_popup_menu.moc"
