// The icon's menu as StatusNotifierItem hosts read it over DBusMenu: its
// items, their numbers and properties, the host's clicks and closes, and the
// records in the interface's own signatures.
#include "platform/shell/MenuExport.h"

#include <QAction>
#include <QApplication>
#include <QDBusMetaType>
#include <QSignalSpy>
#include <QTest>

using platform::shell::DBusMenuLayout;
using platform::shell::MenuExport;

namespace {

// A layout as lines: "label" (or "-"), children indented.
QStringList lines(const DBusMenuLayout& layout, const QString& indent = {}) {
    QStringList out;
    for (const DBusMenuLayout& item : layout.children) {
        const QVariantMap& p = item.properties;
        // A separator is recognised by its type and written as "-", because lines with an empty
        // label would say nothing about what stood there.
        out.append(indent + (p.value(QStringLiteral("type")) == QStringLiteral("separator")
                                 ? QStringLiteral("-")
                                 : p.value(QStringLiteral("label")).toString()));
        out += lines(item, indent + QStringLiteral("  "));
    }
    return out;
}

// Searches depth first and returns the number of the first item with this label. The label must be
// in its exported form, "_About" and not "&About". A result of 0 means not found; it is also the
// number of the root, so a misspelt label passed on to hostEvent() would address the whole menu.
int idOf(const DBusMenuLayout& layout, const QString& label) {
    for (const DBusMenuLayout& item : layout.children) {
        if (item.properties.value(QStringLiteral("label")) == label)
            return item.id;
        // An inner 0 only means this branch lacks the label, so the search goes on with the next
        // sibling.
        if (const int inner = idOf(item, label))
            return inner;
    }
    return 0;
}

// The menu most tests here export. Tests reach the top items by position (0 and 1 are plain items,
// 2 is the separator, 3 the submenu), so the order of the calls matters. QMenu does not take
// ownership of a submenu added this way, so sub is a member and outlives a clear() of top.
struct Menus {
    QMenu top;
    QMenu sub{QStringLiteral("More")};
    Menus() {
        top.addAction(QStringLiteral("اظهار البرنامج"));
        top.addAction(QStringLiteral("&About"));
        top.addSeparator();
        top.addMenu(&sub);
        sub.addAction(QStringLiteral("Inner_one"));
    }
};

} // namespace

class TestMenuExport : public QObject {
    Q_OBJECT
private slots:
    void speaksTheInterfacesSignatures() {
        MenuExport serve(nullptr);
        const auto signature = [](QMetaType t) {
            return QString::fromLatin1(QDBusMetaType::typeToSignature(t));
        };
        // Number, property map, children: each child travels inside a variant, because a D-Bus
        // signature cannot contain itself.
        QCOMPARE(signature(QMetaType::fromType<DBusMenuLayout>()), QStringLiteral("(ia{sv}av)"));
        QCOMPARE(signature(QMetaType::fromType<QList<platform::shell::DBusMenuItem>>()),
                 QStringLiteral("a(ia{sv})"));
        QCOMPARE(signature(QMetaType::fromType<QList<platform::shell::DBusMenuEvent>>()),
                 QStringLiteral("a(isvu)"));
        QCOMPARE(MenuExport::textDirection(), QStringLiteral("rtl"));
    }

    void layoutToTheDepthAsked_data() {
        QTest::addColumn<int>("depth");
        QTest::addColumn<QStringList>("expected");
        // Labels change on export: Qt's mnemonic mark "&" becomes "_", so a literal underscore has
        // to be doubled, as in "Inner__one".
        const QStringList top{"اظهار البرنامج", "_About", "-", "More"};
        // Depth -1 means no limit; this menu is two levels deep, so -1 and 2 give the same lines,
        // while 0 gives the root without children.
        QTest::newRow("all") << -1 << (top + QStringList{"  Inner__one"});
        QTest::newRow("none") << 0 << QStringList{};
        QTest::newRow("one level") << 1 << top;
        QTest::newRow("two levels") << 2 << (top + QStringList{"  Inner__one"});
    }
    void layoutToTheDepthAsked() {
        QFETCH(int, depth);
        QFETCH(QStringList, expected);
        Menus m;
        MenuExport serve(&m.top);
        const DBusMenuLayout layout = serve.layout(0, depth, {});
        QCOMPARE(layout.id, 0);
        QCOMPARE(lines(layout), expected);
    }

    void numbersStayWhileTheItemsLive() {
        Menus m;
        MenuExport serve(&m.top);
        const DBusMenuLayout first = serve.layout(0, -1, {});
        const int more = idOf(first, QStringLiteral("More"));
        QVERIFY(more > 0);
        // A host sends back numbers it read earlier, so asking for the layout again must not
        // renumber the items.
        QCOMPARE(idOf(serve.layout(0, -1, {}), QStringLiteral("More")), more);
        // The submenu alone, and only the properties asked for.
        const DBusMenuLayout sub = serve.layout(more, 1, {QStringLiteral("label")});
        QCOMPARE(sub.id, more);
        QCOMPARE(lines(sub), QStringList{"Inner__one"});
        QCOMPARE(sub.children.first().properties.keys(), QStringList{"label"});
        // Two numbers are asked for and one record comes back: the unknown 999 is left out and
        // does not spoil the answer for the other.
        const auto items = serve.properties({more, 999}, {QStringLiteral("children-display")});
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().properties.value(QStringLiteral("children-display")).toString(),
                 QStringLiteral("submenu"));
        QCOMPARE(serve.itemProperty(more, QStringLiteral("label")).toString(), QStringLiteral("More"));
    }

    void disabledAndHiddenItemsSaySo() {
        Menus m;
        m.top.actions().at(0)->setEnabled(false);
        m.top.actions().at(1)->setVisible(false);
        MenuExport serve(&m.top);
        const DBusMenuLayout layout = serve.layout(0, 1, {});
        QCOMPARE(layout.children.at(0).properties.value(QStringLiteral("enabled")).toBool(), false);
        // A hidden item keeps its place in the layout and is only marked, which is why the
        // separator is still at index 2 below.
        QCOMPARE(layout.children.at(1).properties.value(QStringLiteral("visible")).toBool(), false);
        QCOMPARE(layout.children.at(2).properties.value(QStringLiteral("enabled")).toBool(), true);
    }

    void hostEvents() {
        Menus m;
        MenuExport serve(&m.top);
        const DBusMenuLayout layout = serve.layout(0, -1, {});
        QSignalSpy shown(&m.top, &QMenu::aboutToShow);
        QSignalSpy hidden(&m.top, &QMenu::aboutToHide);
        QSignalSpy subHidden(&m.sub, &QMenu::aboutToHide);
        QSignalSpy chosen(&m.top, &QMenu::triggered);
        QSignalSpy inner(m.sub.actions().first(), &QAction::triggered);
        serve.aboutToShow(0);
        QCOMPARE(shown.count(), 1);
        QVERIFY(serve.hostEvent(idOf(layout, QStringLiteral("_About")), QStringLiteral("clicked")));
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.first().first().value<QAction*>()->text(), QStringLiteral("&About"));
        QVERIFY(serve.hostEvent(idOf(layout, QStringLiteral("Inner__one")), QStringLiteral("clicked")));
        QCOMPARE(inner.count(), 1);
        // A submenu's item is not an item to click.
        QSignalSpy more(m.sub.menuAction(), &QAction::triggered);
        // The result tells whether the number is known, not whether anything happened: this click
        // returns true yet triggers nothing, and only 999 gives false.
        QVERIFY(serve.hostEvent(idOf(layout, QStringLiteral("More")), QStringLiteral("clicked")));
        QCOMPARE(more.count(), 0);
        QVERIFY(serve.hostEvent(idOf(layout, QStringLiteral("More")), QStringLiteral("closed")));
        QCOMPARE(subHidden.count(), 1);
        QVERIFY(serve.hostEvent(0, QStringLiteral("closed")));
        // One in total, so closing the submenu just before did not count as closing the top menu.
        QCOMPARE(hidden.count(), 1);
        QVERIFY(!serve.hostEvent(999, QStringLiteral("clicked")));
    }

    void aChangeIsAnnouncedOnce() {
        Menus m;
        MenuExport serve(&m.top);
        QSignalSpy updated(&serve, &MenuExport::layoutUpdated);
        const uint before = serve.revision();
        // Taken before the rebuild, to check at the end that the old number was not passed on to A
        // or B, where a late click would trigger the wrong item.
        const int about = idOf(serve.layout(0, 1, {}), QStringLiteral("_About"));
        // Rebuilt item by item, as the tray's copy of the menu is.
        m.top.clear();
        m.top.addAction(QStringLiteral("A"));
        m.top.addAction(QStringLiteral("B"));
        m.sub.addAction(QStringLiteral("Later"));
        // The changes above are made without returning to the event loop, and one signal is
        // expected for all of them, hence the wait.
        QTRY_COMPARE(updated.count(), 1);
        QVERIFY(serve.revision() > before);
        QCOMPARE(updated.first().at(0).toUInt(), serve.revision());
        QCOMPARE(lines(serve.layout(0, -1, {})), (QStringList{"A", "B"}));
        QVERIFY(!serve.hostEvent(about, QStringLiteral("clicked"))); // the item is gone
    }
};

// QMenu is a widget and needs the QApplication that this macro creates.
QTEST_MAIN(TestMenuExport)
#include "test_menu_export.moc"
