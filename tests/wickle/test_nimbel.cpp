// Nimbel as belvor drives it: created by its registered name, called by
// member number, notified by the shell with mouse messages.
#include "platform/codepage/CodePage.h"
#include "platform/com/Picture.h"
#include "platform/menus/PopupMenu.h"
#include "platform/shell/NotifyIcon.h"
#include "platform/toolkit/UiTimer.h"
#include "tests/support/MenuChoice.h"
#include "tests/support/NotifyCalls.h"
#include "tests/support/ScopedSeam.h"
#include "tests/wickle/NimbelHost.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

using namespace platform::com;
using namespace wickle::test;
namespace shell = platform::shell;
namespace menus = platform::menus;
using Event = NimbelHost::Event;
using K = InvokeKind;
using belvor::test::MenuChoice;
using belvor::test::NotifyCalls;
using belvor::test::ScopedSeam;

namespace {

// Event 1 with button 1. The null text compares equal to an empty one.
const Event leftClick{1, 1, {}};

// Tests compare pictures by pointer or handle and not by pixels, so one plain image serves for
// all.
PictureRef somePicture() {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return Picture::icon({image});
}

// The copy of the icon's menu made for notification areas that show it
// themselves, once it holds that many items.
QMenu* trayMenuCopy(int items) {
    // The copy is found by object name among the top-level widgets. A copy with another number of
    // items counts as not ready, so callers poll until this returns a menu. Separators count too:
    // "A", "-", "B" makes three.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(top); m && m->objectName() == u"trayMenuCopy")
            if (m->actions().size() == items)
                return m;
    return nullptr;
}

} // namespace

// Each test builds its own NimbelHost, acts on the control by member number or by shell message,
// and then checks one or more of three records: the host's events, its property changes, and the
// notification calls in notified_. The host is new each time, so item numbers, blink phase and
// pictures start afresh, while notified_ is shared by the whole class and has to be cleared
// between tests.
class TestNimbel : public QObject {
    Q_OBJECT
private slots:
    // Runs before the first test, since a NimbelHost cannot be built until the control's name is
    // registered.
    void initTestCase() { registerWickleForTests(); }
    // Runs before every test and every data row, so a count of calls covers that row alone.
    void init() { notified_.clear(); }

    void membersByName() {
        NimbelHost h;
        const QList<std::pair<const char*, qint32>> names{
            {"SetIcon", id::SetIcon},       {"icon1", id::icon1},
            {"icon2", id::icon2},           {"icon3", id::icon3},
            {"RemoveIcon", id::RemoveIcon}, {"AddMenu", id::AddMenu},
            {"ModifyIcon", id::ModifyIcon}, {"CreateMenu", id::CreateMenu},
            {"PopUp", id::PopUp},           {"AttachMenu", id::AttachMenu},
            {"Blink", id::Blink},           {"BlinkRate", id::BlinkRate},
            {"icon4", id::icon4},           {"icon5", id::icon5}};
        for (const auto& [name, number] : names) {
            // The lookup runs from name to number. The other tests call by number only, so a wrong
            // name would show up here alone.
            Result<DispId> found = h.control()->idOfName(QString::fromLatin1(name));
            QVERIFY2(found.ok(), name);
            QCOMPARE(*found, number);
        }
        QCOMPARE(h.control()->idOfName("Nothing").error().number, errc::MemberNotFound);
        // Seven more than the 14 names above, so a member added or dropped fails here even if the
        // listed numbers still match.
        QCOMPARE(h.control()->members().members().size(), 21);
    }

    // Each row is one call that has to be refused, with the error it gives. The kind travels as an
    // int and is cast back to K in the test.
    void lateBindingErrors_data() {
        QTest::addColumn<qint32>("member");
        QTest::addColumn<int>("kind");
        QTest::addColumn<Args>("args");
        QTest::addColumn<int>("error");
        QTest::newRow("no such member")
            << qint32(0x60030099) << int(K::Method) << Args{} << errc::MemberNotFound;
        // The argument is a valid picture, so the refusal is about the kind of call: icon1 can be
        // assigned by set but not by let, and the wrong kind is answered as if the member did not
        // exist.
        QTest::newRow("icon1 by let")
            << id::icon1 << int(K::PropertyLet) << Args{Variant(somePicture())} << errc::MemberNotFound;
        QTest::newRow("SetIcon letters")
            << id::SetIcon << int(K::Method) << Args{QString("one")} << errc::TypeMismatch;
        // 40000 is a number, but above 32767, the largest 16-bit value, so it gives Overflow where
        // letters give TypeMismatch.
        QTest::newRow("SetIcon 40000")
            << id::SetIcon << int(K::Method) << Args{qint32(40000)} << errc::Overflow;
        // Too few arguments and too many have different errors: here the text is missing, while
        // the next row gives RemoveIcon one argument too many.
        QTest::newRow("AddMenu without text")
            << id::AddMenu << int(K::Method) << Args{qint32(0)} << errc::ArgumentNotOptional;
        QTest::newRow("RemoveIcon with one")
            << id::RemoveIcon << int(K::Method) << Args{qint32(1)} << errc::WrongArgumentCount;
        QTest::newRow("icon2 set to a number")
            << id::icon2 << int(K::PropertySet) << Args{qint32(5)} << errc::TypeMismatch;
        QTest::newRow("BlinkRate letters")
            << id::BlinkRate << int(K::PropertyLet) << Args{QString("fast")} << errc::TypeMismatch;
        // 70000 fits a 32-bit number, so the conversion succeeds and it is the value that is
        // refused. The error is therefore InvalidPropertyValue and not Overflow.
        QTest::newRow("BlinkRate beyond the timer")
            << id::BlinkRate << int(K::PropertyLet) << Args{qint32(70000)} << errc::InvalidPropertyValue;
        QTest::newRow("BlinkRate negative")
            << id::BlinkRate << int(K::PropertyLet) << Args{qint32(-1)} << errc::InvalidPropertyValue;
    }
    void lateBindingErrors() {
        QFETCH(qint32, member);
        QFETCH(int, kind);
        QFETCH(Args, args);
        QFETCH(int, error);
        NimbelHost h;
        Result<Variant> r = h.call(member, K(kind), args);
        QVERIFY(!r.ok());
        QCOMPARE(r.error().number, error);
        // A refused call leaves no trace: the rate is still the initial 600 and no property change
        // was reported. For the BlinkRate rows this shows that the value is checked before it is
        // stored.
        QCOMPARE(h.get(id::BlinkRate), Variant(qint32(600)));
        QVERIFY(h.changed.isEmpty());
    }

    void resultsAndConversions() {
        NimbelHost h;
        // Methods without a result return an empty Variant, which is not the same as a number 0.
        QCOMPARE(h.method(id::SetIcon, {qint16(0), QString("tip")}), Variant());
        // Both arguments of ModifyIcon may be left out.
        QCOMPARE(h.method(id::ModifyIcon), Variant());
        QCOMPARE(h.method(id::RemoveIcon), Variant());
        QCOMPARE(h.get(id::BlinkRate), Variant(qint32(600)));
        QCOMPARE(h.get(id::PopUp), Variant(qint32(0)));
        // The host's late binding turns a text into the property's number.
        QVERIFY(h.call(id::BlinkRate, K::PropertyLet, {QString("750")}).ok());
        QCOMPARE(h.get(id::BlinkRate), Variant(qint32(750)));
        // One entry only: the method calls and property reads above report no change.
        QCOMPARE(h.changed, QStringList{"BlinkRate"});
    }

    void picturesAreTheObjectsThemselves() {
        NimbelHost h;
        const QList<qint32> ids{id::icon1, id::icon2, id::icon3, id::icon4, id::icon5};
        for (qint32 i : ids) {
            const PictureRef p = somePicture();
            QVERIFY(h.call(i, K::PropertySet, {p}).ok());
            // Compares the pointers, so a control that handed back an equal copy would fail.
            QCOMPARE(h.get(i).picture().get(), p.get());
        }
        QCOMPARE(h.changed, (QStringList{"icon1", "icon2", "icon3", "icon4", "icon5"}));
        // No menu was created here, yet the let succeeds and reports a change: PopUp does not
        // check that the number belongs to a menu.
        QVERIFY(h.call(id::PopUp, K::PropertyLet, {qint32(77)}).ok());
        QCOMPARE(h.changed.last(), QString("PopUp"));
        // Setting Nothing empties the slot, and the read that follows succeeds with a null
        // picture.
        QVERIFY(h.call(id::icon3, K::PropertySet, {Variant::nothing()}).ok());
        QVERIFY(!h.get(id::icon3).picture());
    }

    // The press and the release each raise Click, so one ordinary click reaches the host as two
    // equal events.
    void leftClickRaisesClickTwice() {
        NimbelHost h;
        h.method(id::SetIcon, {qint16(1), QString("tip")});
        h.notify(shell::WM_LBUTTONDOWN);
        h.notify(shell::WM_LBUTTONUP);
        QCOMPARE(h.events, (QList<Event>{leftClick, leftClick}));
    }

    // The second press of a double click arrives as its own message and raises event 2. The
    // release after it is an ordinary one, so the four messages give events 1, 1, 2, 1.
    void doubleClicks() {
        NimbelHost h;
        h.method(id::SetIcon, {qint16(1), QString("tip")});
        for (quint32 m :
             {shell::WM_LBUTTONDOWN, shell::WM_LBUTTONUP, shell::WM_LBUTTONDBLCLK, shell::WM_LBUTTONUP})
            h.notify(m);
        QCOMPARE(h.events, (QList<Event>{leftClick, leftClick, Event{2, 1, {}}, leftClick}));
        h.events.clear();
        // A right double click raises event 2 with button 2, and needs no press before it.
        h.notify(shell::WM_RBUTTONDBLCLK);
        QCOMPARE(h.events, (QList<Event>{Event{2, 2, {}}}));
    }

    void otherMessagesDoNothing() {
        NimbelHost h;
        h.method(id::SetIcon, {qint16(1), QString("tip")});
        MenuChoice choice;
        // The right press is in this list because the menu waits for the release. 600 is none of
        // the named mouse messages and has to be ignored as well.
        for (quint32 m :
             {shell::WM_MOUSEMOVE, shell::WM_RBUTTONDOWN, shell::WM_MBUTTONDOWN, shell::WM_MBUTTONUP, 600u})
            h.notify(m);
        QVERIFY(h.events.isEmpty());
        QCOMPARE(choice.opened, 0);
    }

    // Each row gives the menu's items, the text to choose and the text the event should carry.
    void rightReleaseOpensTheMenu_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("choose");
        QTest::addColumn<QString>("reported");
        const QStringList abc{"A", "B", "-", "C"};
        QTest::newRow("last item") << abc << "C"
                                   << "C";
        // Closing the menu without a choice still raises the event, with an empty text.
        QTest::newRow("dismissed") << abc << ""
                                   << "";
        // Only an item that is exactly "-" becomes a separator. With a space beside it or a second
        // hyphen it is an ordinary item that can be chosen.
        const QStringList hyphens{" -", "- ", "--"};
        for (const QString& item : hyphens)
            QTest::addRow("\"%s\" is an item", qPrintable(item)) << hyphens << item << item;
        // The event carries the text and no item number, so the host cannot tell these two items
        // apart.
        QTest::newRow("same text twice") << QStringList{"Same", "Same"} << "Same"
                                         << "Same";
        QTest::newRow("arabic") << QStringList{"اظهار البرنامج", "حول هذا البرنامج", "-", "اغلاق البرنامج"}
                                << "اغلاق البرنامج"
                                << "اغلاق البرنامج";
        // The item's 300 characters come back as 254, which is what a 255-byte buffer holds beside
        // its closing zero.
        const QString longText(300, u'x');
        QTest::newRow("300 characters") << QStringList{longText} << longText << QString(254, u'x');
    }
    void rightReleaseOpensTheMenu() {
        QFETCH(QStringList, items);
        QFETCH(QString, choose);
        QFETCH(QString, reported);
        NimbelHost h;
        const qint32 menu = h.method(id::CreateMenu).int32();
        for (const QString& item : items)
            h.method(id::AddMenu, {menu, item});
        QVERIFY(h.call(id::PopUp, K::PropertyLet, {menu}).ok());
        h.method(id::SetIcon, {qint16(1), QString("tip")});
        MenuChoice choice(choose);
        h.notify(shell::WM_RBUTTONDOWN);
        // Checked between press and release, so an event raised too early is not mistaken for the
        // one expected below.
        QVERIFY(h.events.isEmpty());
        h.notify(shell::WM_RBUTTONUP);
        QCOMPARE(choice.opened, 1);
        // Exactly one event, raised after the menu closes: a right release gives no extra Click of
        // its own.
        QCOMPARE(h.events, (QList<Event>{Event{1, 2, reported}}));
    }

    // A StatusNotifierItem host shows a copy of PopUp itself; a choice there
    // raises what choosing the item from the control's own popup raises.
    void menuAnsweredInTheNotificationArea() {
        NimbelHost h;
        const qint32 menu = h.method(id::CreateMenu).int32();
        QVERIFY(h.call(id::PopUp, K::PropertyLet, {menu}).ok());
        h.method(id::SetIcon, {qint16(1), QString("tip")});
        // Built after PopUp was set: the copy follows.
        for (const char* item : {"اظهار البرنامج", "حول هذا البرنامج", "-", "اغلاق البرنامج"})
            h.method(id::AddMenu, {menu, QString(item)});
        QMenu* copy = nullptr;
        // The copy is brought up to date some time after the items are added, so the test polls
        // until one with four entries appears.
        QTRY_VERIFY((copy = trayMenuCopy(4)));
        // Stands in for the control's own popup, so that the count below proves it was not opened.
        MenuChoice popup("nothing");
        emit copy->aboutToShow();
        // Index 3 is the last item, because the separator takes index 2.
        copy->actions()[3]->trigger();
        // Delivers whatever the choice has queued before the events are compared.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(popup.opened, 0);
        QCOMPARE(h.events, (QList<Event>{Event{1, 2, "اغلاق البرنامج"}}));
    }

    // Items are numbered from 1 in the order they are added, and a separator uses up a number: A
    // is 1, B is 2, the separator 3 and C 4.
    void itemNumbers() {
        NimbelHost h;
        const qint32 menu = h.method(id::CreateMenu).int32();
        for (const char* item : {"A", "B", "-", "C"})
            h.method(id::AddMenu, {menu, QString(item)});
        const QMenu* m = menus::menuOf(menu);
        QVERIFY(m);
        QCOMPARE(m->actions().size(), 4);
        QVERIFY(m->actions()[2]->isSeparator());
        QCOMPARE(m->layoutDirection(), Qt::RightToLeft);
        char buffer[255];
        // Number 3 is the separator and 0 is no item. Both read as an empty text of length 0, so
        // the length alone does not tell them apart.
        const QList<std::pair<quint32, QByteArray>> numbers{{1, "A"}, {2, "B"}, {3, ""}, {4, "C"}, {0, ""}};
        for (const auto& [number, text] : numbers) {
            QCOMPARE(menus::GetMenuStringA(menu, number, buffer, 255, menus::MF_BYCOMMAND), text.size());
            QCOMPARE(QByteArray(buffer, text.size()), text);
        }
        // A second menu of the same instance goes on with the numbers.
        const qint32 second = h.method(id::CreateMenu).int32();
        // The first menu used the numbers 1 to 4, so D in the second one gets 5. Numbers that are
        // unique across the instance keep an item in a submenu from being taken for one in its
        // parent.
        QVERIFY(second != menu && second != 0);
        h.method(id::AddMenu, {second, QString("D")});
        QCOMPARE(menus::GetMenuStringA(second, 5, buffer, 255, menus::MF_BYCOMMAND), 1);
    }

    // Top gets number 1 and Inner number 2, and the second menu is then attached under the title
    // More. PopUp names the top menu only, so the choice has to be found through it.
    void submenusAnswerThroughThePopUp() {
        NimbelHost h;
        const qint32 top = h.method(id::CreateMenu).int32();
        const qint32 sub = h.method(id::CreateMenu).int32();
        h.method(id::AddMenu, {top, QString("Top")});
        h.method(id::AddMenu, {sub, QString("Inner")});
        QCOMPARE(h.call(id::AttachMenu, K::Method, {top, sub, QString("More")}).ok(), true);
        QVERIFY(h.call(id::PopUp, K::PropertyLet, {top}).ok());
        h.method(id::SetIcon, {qint16(1), QString()});
        {
            // Picks from the submenu: action 1 of the top menu is More, and its first action is
            // Inner. The block puts the system's chooser back before the events are compared.
            const ScopedSeam chooser(menus::setChooser, [](QMenu* menu, const QPoint&) {
                return menu->actions()[1]->menu()->actions()[0];
            });
            h.notify(shell::WM_RBUTTONUP);
        }
        QCOMPARE(h.events, (QList<Event>{Event{1, 2, "Inner"}}));
    }

    // With PopUp left at 0 a right release still raises the event, with an empty text. The host
    // sees the same event as for a menu that was dismissed.
    void popUpZeroOpensNoMenu() {
        NimbelHost h;
        h.method(id::SetIcon, {qint16(1), QString("tip")});
        MenuChoice choice("A");
        h.notify(shell::WM_RBUTTONUP);
        QCOMPARE(choice.opened, 0);
        QCOMPARE(h.events, (QList<Event>{Event{1, 2, {}}}));
    }

    // The item counter is a 16-bit number, so 32767 is the last one it can give. The loop uses up
    // every number without building a large menu.
    void addMenuOverflows() {
        NimbelHost h;
        // Items for a menu that does not exist are refused by the platform,
        // but each call counts all the same.
        for (int i = 0; i < 32767; ++i)
            QVERIFY(h.call(id::AddMenu, K::Method, {qint32(0), QString("x")}).ok());
        const qint32 menu = h.method(id::CreateMenu).int32();
        // Tried twice to show that the counter stays at its limit: a failed call neither wraps it
        // round nor starts it again.
        for (int attempt = 0; attempt < 2; ++attempt) {
            Result<Variant> r = h.call(id::AddMenu, K::Method, {menu, QString("late")});
            QVERIFY(!r.ok());
            QCOMPARE(r.error().number, errc::Overflow);
        }
        // The overflow comes before anything is added, so the menu is still empty.
        QCOMPARE(menus::menuOf(menu)->actions().size(), 0);
        // Attaching a submenu takes no item number, so it works even when the counter is used up.
        const qint32 sub = h.method(id::CreateMenu).int32();
        QVERIFY(h.call(id::AttachMenu, K::Method, {menu, sub, QString("sub")}).ok());
        QCOMPARE(menus::menuOf(menu)->actions().size(), 1);
    }

    // While the control is raising an event it drops any notification that arrives. Here the
    // release comes in during the handler for the press, so only the press is reported.
    void notificationDuringAHandlerIsLost() {
        NimbelHost h;
        h.method(id::SetIcon, {qint16(1), QString("tip")});
        int nested = 0;
        // The host's handler waits in a loop of its own, as a message box does.
        h.onEvent = [&](const Event&) {
            // Only the first handler runs the event loop.
            if (nested++ == 0)
                QCoreApplication::processEvents();
        };
        // Posted directly and not through notify(), which would deliver the press before the
        // release was queued.
        shell::deliverMouseMessage(h.pictureWindow(), 0, shell::WM_LBUTTONDOWN);
        shell::deliverMouseMessage(h.pictureWindow(), 0, shell::WM_LBUTTONUP);
        QCoreApplication::sendPostedEvents();
        // One event even after the queue is empty: the release was dropped and not kept for later.
        QCOMPARE(h.events.size(), 1);
        // The guard is free again afterwards.
        h.notify(shell::WM_LBUTTONUP);
        QCOMPARE(h.events.size(), 2);
    }

    // The handler deletes the window, and the control with it, while the control is still raising
    // the event. The control must therefore touch none of its own members once the event has been
    // raised.
    void hostMayUnloadTheControlFromItsHandler() {
        NimbelHost h;
        const qint32 menu = h.method(id::CreateMenu).int32();
        h.method(id::AddMenu, {menu, QString("Exit")});
        QVERIFY(h.call(id::PopUp, K::PropertyLet, {menu}).ok());
        h.method(id::SetIcon, {qint16(1), QString("tip")});
        // The host object itself lives on and still records the event, but no member may be called
        // through it after this.
        h.onEvent = [&](const Event&) { h.destroy(); };
        MenuChoice choice("Exit");
        h.notify(shell::WM_RBUTTONUP);
        QCOMPARE(h.events.size(), 1);
    }

    // The tooltip field is 64 bytes. It holds the text, then a zero if there is room, then spaces
    // to the end. Each expected value is a full 64 bytes, so the padding is checked too.
    void tooltipInTheRecord_data() {
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("empty") << QString() << QByteArray(1, '\0') + QByteArray(63, ' ');
        // 63 characters and the zero fill the field exactly. One more and the zero is gone, and
        // from 65 on the text is cut.
        QTest::newRow("63") << QString(63, u'a') << QByteArray(63, 'a') + QByteArray(1, '\0');
        QTest::newRow("64") << QString(64, u'b') << QByteArray(64, 'b');
        QTest::newRow("70") << QString(64, u'c') + "dddddd" << QByteArray(64, 'c');
        const QString arabic("بيلفور");
        // Six letters become six bytes in the code page; with the zero and 57 spaces that makes
        // 64.
        QTest::newRow("arabic") << arabic
                                << QByteArray("\xc8\xed\xe1\xdd\xe6\xd1", 6) + QByteArray(1, '\0') +
                                       QByteArray(57, ' ');
        // The euro sign has a byte of its own, 0x80, while the Chinese character has none and
        // becomes a question mark. Four bytes, the zero and 59 spaces make 64.
        QTest::newRow("not in the page")
            << QString("a€中z") << QByteArray("a\x80?z") + QByteArray(1, '\0') + QByteArray(59, ' ');
    }
    void tooltipInTheRecord() {
        QFETCH(QString, tip);
        QFETCH(QByteArray, expected);
        NimbelHost h;
        h.method(id::SetIcon, {qint16(1), tip});
        const auto calls = notified_.calls();
        QCOMPARE(calls.size(), 1);
        const shell::NOTIFYICONDATA& d = calls[0].data;
        // The length is given because a text of 64 bytes or more leaves no closing zero to stop
        // at.
        QCOMPARE(QByteArray(d.szTip, 64), expected);
        // The shell's own tip is the field read back up to the first zero, so the spaces after it
        // do not show.
        QCOMPARE(shell::icon(h.pictureWindow(), 0)->tip, platform::codepage::fromAnsiZ(expected));
    }

    // Adds, changes and removes one icon, then checks the record sent each time.
    void recordFields() {
        NimbelHost h;
        const PictureRef p = somePicture();
        QVERIFY(h.call(id::icon2, K::PropertySet, {p}).ok());
        h.method(id::SetIcon, {qint16(2), QString("x")});
        h.method(id::ModifyIcon, {qint16(2), QString("y")});
        h.method(id::RemoveIcon);
        const auto calls = notified_.calls();
        QCOMPARE(calls.size(), 3);
        const QList<quint32> messages{shell::NIM_ADD, shell::NIM_MODIFY, shell::NIM_DELETE};
        // The record for the removal carries no icon, though the other fields checked below are
        // the same in all three.
        const QList<quint32> icons{p->handle(), p->handle(), 0};
        for (int i = 0; i < 3; ++i) {
            const auto* bytes = reinterpret_cast<const uchar*>(&calls[i].data);
            // Reads by byte offset, so the layout of the record is checked and not just its
            // values.
            auto at = [bytes](int offset) { return qFromLittleEndian<quint32>(bytes + offset); };
            QCOMPARE(calls[i].message, messages[i]);
            // Six fields of four bytes make 24, and the 64-byte tooltip after them brings the
            // record to 88.
            QCOMPARE(at(0), 88u);
            QCOMPARE(at(4), h.pictureWindow());
            QCOMPARE(at(8), 0u);
            // The three flags 1, 2 and 4 together: the message, icon and tooltip fields are all in
            // use, even in the record for the removal.
            QCOMPARE(at(12), 7u);
            QCOMPARE(at(16), 512u);
            QCOMPARE(at(20), icons[i]);
            QCOMPARE(calls[i].result, 1);
        }
        QVERIFY(!shell::icon(h.pictureWindow(), 0));
    }

    void iconIndexes() {
        NimbelHost h;
        h.method(id::SetIcon, {qint16(0), QString()});
        QCOMPARE(quint32(notified_.calls().last().data.hIcon), 0u);
        const PictureRef p = somePicture();
        QVERIFY(h.call(id::icon1, K::PropertySet, {p}).ok());
        // Assigning icon1 does not change the icon by itself; it takes a call with index 1 to show
        // it.
        h.method(id::ModifyIcon, {qint16(1), QString()});
        QCOMPARE(quint32(notified_.calls().last().data.hIcon), p->handle());
        // SetIcon with an index beyond 5 keeps what the box shows...
        h.method(id::SetIcon, {qint16(7), QString()});
        QCOMPARE(quint32(notified_.calls().last().data.hIcon), p->handle());
        QCOMPARE(notified_.calls().last().result, 0); // a second add of the same icon
        // ...while ModifyIcon shows the empty picture.
        h.method(id::ModifyIcon, {qint16(7), QString()});
        QCOMPARE(quint32(notified_.calls().last().data.hIcon), 0u);
    }

    // Ticks are emitted by hand, so the order does not depend on real time. Odd ticks show the
    // remembered icon and even ones the empty picture, with the remembered tooltip both times. The
    // five ticks before blinking is turned off give one, empty, one, empty, two.
    void blinking() {
        NimbelHost h;
        auto* timer = h.control()->findChild<platform::UiTimer*>("tmrBlk");
        QVERIFY(timer && !timer->isEnabled());
        QCOMPARE(timer->interval(), 600);
        const PictureRef one = somePicture();
        const PictureRef two = somePicture();
        QVERIFY(h.call(id::icon1, K::PropertySet, {one}).ok());
        QVERIFY(h.call(id::icon2, K::PropertySet, {two}).ok());
        h.method(id::SetIcon, {qint16(1), QString("one")});
        // The icon handle and tooltip of the latest record, whichever call sent it.
        auto shown = [this] {
            const shell::NOTIFYICONDATA d = notified_.calls().last().data;
            return std::pair(quint32(d.hIcon), platform::codepage::fromAnsiZ(QByteArrayView(d.szTip, 64)));
        };
        Variant enable(true);
        QCOMPARE(h.method(id::Blink, {Variant::byRef(&enable)}), Variant());
        QVERIFY(timer->isEnabled());
        // The first tick shows the icon once more; the empty picture comes second.
        emit timer->tick();
        QCOMPARE(shown(), std::pair(one->handle(), QString("one")));
        emit timer->tick();
        QCOMPARE(shown(), std::pair(0u, QString("one")));
        // ModifyIcon shows at once but is not remembered while blinking.
        h.method(id::ModifyIcon, {qint16(2), QString("two")});
        QCOMPARE(shown(), std::pair(two->handle(), QString("two")));
        // Third tick: it shows the first icon again, so the change to the second one lasted only
        // until now.
        emit timer->tick();
        QCOMPARE(shown(), std::pair(one->handle(), QString("one")));
        // SetIcon is remembered, also while blinking.
        h.method(id::SetIcon, {qint16(2), QString("two")});
        emit timer->tick();
        QCOMPARE(shown(), std::pair(0u, QString("two")));
        emit timer->tick();
        QCOMPARE(shown(), std::pair(two->handle(), QString("two")));
        // Off brings back the remembered icon and tooltip; the phase lives on.
        Variant off(false);
        h.method(id::Blink, {Variant::byRef(&off)});
        QVERIFY(!timer->isEnabled());
        QCOMPARE(shown(), std::pair(two->handle(), QString("two")));
        // The argument was passed by reference, and the caller's variable has to keep its value.
        QCOMPARE(off, Variant(false));
        // A plain value is accepted as well as a reference. The next tick is the sixth, an even
        // one, so it shows the empty picture: turning blinking off and on did not restart the
        // phase.
        h.method(id::Blink, {true});
        emit timer->tick();
        QCOMPARE(shown(), std::pair(0u, QString("two")));
    }

    // Turning blinking off restores the remembered icon even if it was never on. On a new instance
    // that is an empty picture and an empty tooltip, sent as one change.
    void blinkOffOnANewInstance() {
        NimbelHost h;
        h.method(id::Blink, {false});
        const auto calls = notified_.calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].message, shell::NIM_MODIFY);
        QCOMPARE(quint32(calls[0].data.hIcon), 0u);
        QCOMPARE(calls[0].data.szTip[0], '\0');
        QCOMPARE(calls[0].result, 0); // there is no icon to change
    }

    // Removing the icon does not stop the timer. Each later tick still asks for a change, which
    // fails because the icon is gone, and it does not bring the icon back.
    void removeWhileBlinking() {
        NimbelHost h;
        auto* timer = h.control()->findChild<platform::UiTimer*>("tmrBlk");
        h.method(id::SetIcon, {qint16(1), QString("tip")});
        h.method(id::Blink, {true});
        h.method(id::RemoveIcon);
        QVERIFY(timer->isEnabled());
        emit timer->tick();
        QCOMPARE(notified_.calls().last().message, shell::NIM_MODIFY);
        QCOMPARE(notified_.calls().last().result, 0);
        QVERIFY(shell::icons().isEmpty());
    }

    void blinkRateIsTheTimersInterval() {
        NimbelHost h;
        QVERIFY(h.call(id::BlinkRate, K::PropertyLet, {qint32(250)}).ok());
        // Read from the timer itself and then through the property, so the two cannot drift apart
        // unnoticed.
        QCOMPARE(h.control()->findChild<platform::UiTimer*>("tmrBlk")->interval(), 250);
        QCOMPARE(h.get(id::BlinkRate), Variant(qint32(250)));
    }

    // An owner that wants the icon removed has to call RemoveIcon, as destroying the control sends
    // no removal.
    void theControlNeverRemovesItsIcon() {
        NimbelHost h;
        h.method(id::SetIcon, {qint16(1), QString("tip")});
        QCOMPARE(shell::icons().size(), 1);
        h.destroy();
        // The recorded calls belong to the test class and not to the host, so they can still be
        // read after the control is gone.
        for (const auto& c : notified_.calls())
            QVERIFY(c.message != shell::NIM_DELETE);
        // The shell forgets an icon whose window is gone.
        QVERIFY(shell::icons().isEmpty());
    }

private:
    // Records the calls without replacing the shell's work: their results and the shell's list of
    // icons stay real, and the tests check both.
    NotifyCalls notified_;
};

// Creates the application before the test object, so widgets and notified_ have one from the
// start.
QTEST_MAIN(TestNimbel)
#include "test_nimbel.moc"
