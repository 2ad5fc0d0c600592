#pragma once

#include <QDBusVariant>
#include <QHash>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

namespace platform::shell {

// DBusMenu's records, as they cross the bus.
struct DBusMenuItem { // (ia{sv}): an item's properties
    int id = 0;
    QVariantMap properties;
};
struct DBusMenuLayout { // (ia{sv}av): an item and the items under it
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayout> children;
};
struct DBusMenuEvent { // (isvu): one event of a group
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};

class DBusMenuAdaptor;

// Serves a tray icon's menu to StatusNotifierItem hosts over DBusMenu, right
// to left whatever the desktop's language, as every window and menu of the
// program reads. Qt exports the menu it is given for a tray icon with a text
// direction taken from the process's default locale: "ltr" unless the
// desktop's language is written right to left, so hosts drew the Arabic items
// left-aligned. Setting an Arabic default locale would change how every
// number and date is shown; this answers the menu's object in place of Qt's
// exporter instead, and leaves the locale alone.
//
// It serves the menu as it stands: items, separators, submenus, what is
// enabled and shown, each item by a number that stays while the item lives.
// A host's click triggers the item; AboutToShow and a "closed" event emit the
// menu's aboutToShow and aboutToHide, as Qt's exporter does.
class MenuExport : public QObject {
    Q_OBJECT
public:
    static constexpr uint kVersion = 4;

    // `menu` is the one given to QSystemTrayIcon::setContextMenu; it outlives this.
    explicit MenuExport(QMenu* menu);
    ~MenuExport() override;

    // Answers for the object Qt registered for the menu when it was given to a
    // tray icon. Qt makes its exporter anew for each icon the menu is given
    // to, so this is asked again after each. False when the menu is not
    // exported over DBusMenu (an XEmbed tray, a platform theme's own menus).
    bool takeOver();

    // The interface, as a host reads it.
    static QString textDirection() { return QStringLiteral("rtl"); }
    uint revision() const { return revision_; }
    // The layout under `parentId` (0: the menu itself), `depth` levels down
    // (-1: all); only the `names` properties, or all when none are named.
    DBusMenuLayout layout(int parentId, int depth, const QStringList& names);
    QList<DBusMenuItem> properties(const QList<int>& ids, const QStringList& names);
    QVariant itemProperty(int id, const QString& name);
    // False when no item has the number.
    bool hostEvent(int id, const QString& eventId);
    void aboutToShow(int id);

signals:
    // The menu changed; hosts read it again.
    void layoutUpdated(uint revision, int parentId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int idOf(QAction* action);
    QMenu* menuOf(int id) const;
    QVariantMap propertiesOf(QAction* action, const QStringList& names);
    void fill(DBusMenuLayout& into, QMenu* menu, int depth, const QStringList& names);
    void watch(QMenu* menu);
    void changed();

    QPointer<QMenu> menu_;
    QHash<QAction*, int> ids_;
    QHash<int, QPointer<QAction>> actions_;
    QList<QPointer<QMenu>> watched_;
    QPointer<DBusMenuAdaptor> adaptor_;
    QTimer announce_;
    int nextId_ = 1;
    uint revision_ = 1;
};

} // namespace platform::shell

Q_DECLARE_METATYPE(platform::shell::DBusMenuItem)
Q_DECLARE_METATYPE(platform::shell::DBusMenuLayout)
Q_DECLARE_METATYPE(platform::shell::DBusMenuEvent)
