/*
 * Answers DBusMenu calls from the live QMenu instead of from a stored copy. DBusMenuAdaptor sits
 * on the object Qt exported and passes host calls to MenuExport, which numbers actions as it first
 * meets them and builds layouts and properties on request. Changes come in through an event
 * filter, are gathered by a zero-length timer, and go out as one raised revision that the adaptor
 * relays to the bus. takeOver() has work to do only once Qt has exported the menu, and again after
 * Qt makes a new exporter.
 */
#include "platform/shell/MenuExport.h"

#include "platform/kernel/Logging.h"

#include <QAction>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QEvent>
#include <QMetaClassInfo>

#include <algorithm>
#include <iterator>

namespace platform::shell {

// The fields go out in the order of the signature (ia{sv}); the reader below must take them in the
// same order.
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuItem& item) {
    arg.beginStructure();
    arg << item.id << item.properties;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuItem& item) {
    arg.beginStructure();
    arg >> item.id >> item.properties;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuLayout& item) {
    arg.beginStructure();
    arg << item.id << item.properties;
    arg.beginArray(QMetaType::fromType<QDBusVariant>());
    // A D-Bus signature cannot contain itself, so a child travels inside a variant, and writing
    // that variant calls this operator again for the next level.
    for (const DBusMenuLayout& child : item.children)
        arg << QDBusVariant(QVariant::fromValue(child));
    arg.endArray();
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuLayout& item) {
    arg.beginStructure();
    arg >> item.id >> item.properties;
    // The record passed in may have been used before; without this the children read would be
    // added to the old ones.
    item.children.clear();
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        // The variant holds the child still in its wire form; the cast runs this operator on it,
        // one level further down.
        item.children.append(qdbus_cast<DBusMenuLayout>(child.variant()));
    }
    arg.endArray();
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuEvent& event) {
    arg.beginStructure();
    arg << event.id << event.eventId << event.data << event.timestamp;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuEvent& event) {
    arg.beginStructure();
    arg >> event.id >> event.eventId >> event.data >> event.timestamp;
    arg.endStructure();
    return arg;
}

namespace {

constexpr int kMaxDepth = 32; // a menu may be made its own submenu
const char* const kInterface = "com.canonical.dbusmenu";

// Qt can pass these types through the adaptor's slots only once they are registered, so the
// MenuExport constructor calls this before an adaptor can exist. The static makes later calls
// free. Lists of layouts need no entry, since children cross as variants.
void registerTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<DBusMenuItem>();
        qDBusRegisterMetaType<QList<DBusMenuItem>>();
        qDBusRegisterMetaType<DBusMenuLayout>();
        qDBusRegisterMetaType<DBusMenuEvent>();
        qDBusRegisterMetaType<QList<DBusMenuEvent>>();
        return true;
    }();
    (void)registered;
}

// An item's text as DBusMenu writes it: the access key after "_", not "&".
QString dbusLabel(const QString& text) {
    QString label;
    label.reserve(text.size());
    // "Save && &Quit_now" becomes "Save & _Quit__now": the doubled "&" is a plain one, "&Q" marks
    // the access key, and a real underscore is doubled so that it is not taken for a mark. A
    // single "&" at the very end has nothing to mark and is copied as it is.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('_')) {
            label += QStringLiteral("__");
        } else if (c == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
            label += text.at(i) == QLatin1Char('&') ? QStringLiteral("&") : QStringLiteral("_") + text.at(i);
        } else {
            label += c;
        }
    }
    return label;
}

// Tells by the declared interface, not by the class, so it matches Qt's own adaptor as well as the
// one below. takeOver() needs both to see which was made last.
bool servesDBusMenu(const QObject* adaptor) {
    const QMetaObject* meta = adaptor->metaObject();
    const int info = meta->indexOfClassInfo("D-Bus Interface");
    return info >= 0 && qstrcmp(meta->classInfo(info).value(), kInterface) == 0;
}

} // namespace

// The interface on the exported object. An object answers an interface with
// the adaptor for it that was made last, so this one, made after Qt's, is the
// one hosts reach.
class DBusMenuAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

public:
    // The exported object is the parent and deletes the adaptor, while the MenuExport may go
    // earlier. That is why menu_ is a QPointer and the slots test it before use.
    DBusMenuAdaptor(MenuExport* menu, QObject* exported) : QDBusAbstractAdaptor(exported), menu_(menu) {
        connect(menu, &MenuExport::layoutUpdated, this, &DBusMenuAdaptor::LayoutUpdated);
    }

    static uint version() { return MenuExport::kVersion; }
    static QString textDirection() { return MenuExport::textDirection(); }
    static QString status() { return QStringLiteral("normal"); }
    static QStringList iconThemePath() { return {}; }

public slots:
    // Qt sends the return value first and the reference parameter after it, which gives the reply
    // its order: revision, then layout.
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   platform::shell::DBusMenuLayout& layout) {
        if (!menu_)
            return 0;
        layout = menu_->layout(parentId, recursionDepth, propertyNames);
        return menu_->revision();
    }

    QList<platform::shell::DBusMenuItem> GetGroupProperties(const QList<int>& ids,
                                                            const QStringList& propertyNames) {
        return menu_ ? menu_->properties(ids, propertyNames) : QList<DBusMenuItem>{};
    }

    QDBusVariant GetProperty(int id, const QString& name) {
        return QDBusVariant(menu_ ? menu_->itemProperty(id, name) : QVariant(QString()));
    }

    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp) {
        Q_UNUSED(data);
        Q_UNUSED(timestamp);
        if (menu_)
            (void)menu_->hostEvent(id, eventId); // an unknown item: nothing to do
    }

    // Runs the events in the order given and goes on after a failure, so one vanished item does
    // not stop the rest; the numbers that failed are handed back.
    QList<int> EventGroup(const QList<platform::shell::DBusMenuEvent>& events) {
        QList<int> idErrors;
        for (const DBusMenuEvent& e : events)
            if (!menu_ || !menu_->hostEvent(e.id, e.eventId))
                idErrors.append(e.id);
        return idErrors;
    }

    // Handlers of aboutToShow may alter the menu while this runs. Such changes to a watched menu
    // are announced by LayoutUpdated from the timer, not by this result.
    bool AboutToShow(int id) {
        if (menu_)
            menu_->aboutToShow(id);
        return false; // the layout is always up to date
    }

    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
        idErrors.clear();
        for (int id : ids)
            AboutToShow(id);
        return {}; // none needs an update
    }

signals:
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    QPointer<MenuExport> menu_;
};

MenuExport::MenuExport(QMenu* menu) : menu_(menu) {
    registerTypes();
    announce_.setSingleShot(true);
    // Zero fires on the next return to the event loop, after the code that is changing the menu
    // has finished.
    announce_.setInterval(0);
    connect(&announce_, &QTimer::timeout, this, [this] {
        // Forget the items that are gone, then watch the submenus as they are now.
        for (auto it = actions_.begin(); it != actions_.end();)
            it = it.value() ? std::next(it) : actions_.erase(it);
        // The key may be the address of a deleted action, so it is compared and not followed. If
        // action 5 was deleted, actions_ yields null for 5, which differs from the key, and the
        // entry goes.
        for (auto it = ids_.begin(); it != ids_.end();)
            it = actions_.value(it.value()) == it.key() ? std::next(it) : ids_.erase(it);
        if (menu_)
            watch(menu_);
        // Raised before the signal, so a host that reads the layout in answer gets at least the
        // announced number. Parent 0 tells it that the whole menu may have changed.
        ++revision_;
        emit layoutUpdated(revision_, 0);
    });
    if (menu_)
        watch(menu_);
}

MenuExport::~MenuExport() {
    for (const QPointer<QMenu>& m : std::as_const(watched_))
        if (m)
            m->removeEventFilter(this);
}

bool MenuExport::takeOver() {
    if (!menu_)
        return false;
    QPlatformMenu* platformMenu = menu_->platformMenu();
    if (!platformMenu)
        return false;
    // Every platform menu is a QObject, its one base class; Qt registers the
    // DBusMenu one itself as the menu's object on the icon's connection.
    auto* exported = reinterpret_cast<QObject*>(platformMenu);
    if (!exported->inherits("QDBusPlatformMenu")) {
        qCDebug(log::tray) << "the icon's menu is not exported over DBusMenu:"
                           << exported->metaObject()->className();
        return false;
    }
    // Children stand in the order they were made, so the last match is the adaptor hosts reach. If
    // Qt has added a new exporter since, that one is last and a fresh adaptor has to follow it.
    QObject* last = nullptr;
    for (QObject* child : exported->children())
        if (qobject_cast<QDBusAbstractAdaptor*>(child) && servesDBusMenu(child))
            last = child;
    if (last && last == adaptor_)
        return true;
    // The old adaptor can live on with its exported object. Left connected, it would announce each
    // change a second time.
    if (adaptor_)
        disconnect(this, nullptr, adaptor_, nullptr);
    adaptor_ = new DBusMenuAdaptor(this, exported);
    qCDebug(log::tray) << "the icon's menu is exported right to left";
    return true;
}

// An address alone does not identify an action, because a new one may be allocated where a deleted
// one was. If the old one was 5, actions_ holds null for 5, the comparison fails, and the new
// action gets the next number. Numbers are not handed out twice, and 0 is left for the menu
// itself.
int MenuExport::idOf(QAction* action) {
    if (const auto it = ids_.constFind(action); it != ids_.constEnd() && actions_.value(*it) == action)
        return *it;
    const int id = nextId_++;
    ids_.insert(action, id);
    actions_.insert(id, action);
    return id;
}

// Null for an unknown number, a deleted action or an item without a submenu; callers test for it.
QMenu* MenuExport::menuOf(int id) const {
    if (id == 0)
        return menu_;
    const QAction* action = actions_.value(id);
    return action ? action->menu() : nullptr;
}

// The full set is built first and then cut down to `names`, so a name that does not apply to the
// item is simply absent.
QVariantMap MenuExport::propertiesOf(QAction* action, const QStringList& names) {
    QVariantMap p;
    if (action->isSeparator()) {
        p.insert(QStringLiteral("type"), QStringLiteral("separator"));
    } else {
        p.insert(QStringLiteral("label"), dbusLabel(action->text()));
        if (action->menu())
            p.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    }
    p.insert(QStringLiteral("enabled"), action->isEnabled());
    p.insert(QStringLiteral("visible"), action->isVisible());
    if (!names.isEmpty())
        for (auto it = p.begin(); it != p.end();)
            it = names.contains(it.key()) ? std::next(it) : p.erase(it);
    return p;
}

// `depth` counts the levels still to write, this one included. With 1 the items are listed without
// their children, though a submenu item still says "children-display"; with 2 the items of its
// submenu are there too.
void MenuExport::fill(DBusMenuLayout& into, QMenu* menu, int depth, const QStringList& names) {
    for (QAction* action : menu->actions()) {
        DBusMenuLayout item{idOf(action), propertiesOf(action, names), {}};
        if (QMenu* sub = action->menu(); sub && depth > 1)
            fill(item, sub, depth - 1, names);
        into.children.append(item);
    }
}

DBusMenuLayout MenuExport::layout(int parentId, int depth, const QStringList& names) {
    DBusMenuLayout root{parentId, {}, {}};
    QMenu* menu = menuOf(parentId);
    if (!menu)
        return root;
    // Getting here with another number means menuOf() found its action alive, so the lookup below
    // cannot give null.
    if (parentId == 0)
        root.properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    else
        root.properties = propertiesOf(actions_.value(parentId), names);
    // Depth 0 gives the parent alone, 3 gives three levels, and both -1 and 50 become 32, which
    // ends the recursion for a menu that contains itself.
    if (depth != 0)
        fill(root, menu, depth < 0 ? kMaxDepth : std::min(depth, kMaxDepth), names);
    return root;
}

// Unknown numbers are left out, so the result can be shorter than `ids` and is matched by id, not
// by position.
QList<DBusMenuItem> MenuExport::properties(const QList<int>& ids, const QStringList& names) {
    QList<DBusMenuItem> items;
    for (int id : ids)
        if (QAction* action = actions_.value(id))
            items.append({id, propertiesOf(action, names)});
    return items;
}

// A missing item or property gives an empty string, because an invalid QVariant cannot be sent
// over the bus.
QVariant MenuExport::itemProperty(int id, const QString& name) {
    QAction* action = actions_.value(id);
    return action ? propertiesOf(action, {}).value(name, QString()) : QVariant(QString());
}

// Number 0 has no action but is valid as the menu itself. An event name not handled here still
// returns true, since false stands for an unknown item.
bool MenuExport::hostEvent(int id, const QString& eventId) {
    QAction* action = actions_.value(id);
    if (id != 0 && !action)
        return false;
    if (eventId == QLatin1String("clicked")) {
        // A click on an item with a submenu is accepted without triggering it.
        if (action && !action->menu())
            action->trigger();
    } else if (eventId == QLatin1String("hovered")) {
        if (action)
            action->hover();
    } else if (eventId == QLatin1String("closed")) {
        // DBusMenu has no AboutToHide; a host closing a menu says "closed".
        if (QMenu* menu = menuOf(id))
            emit menu->aboutToHide();
    }
    return true;
}

void MenuExport::aboutToShow(int id) {
    if (QMenu* menu = menuOf(id))
        emit menu->aboutToShow();
}

// The menu is recorded before its submenus are visited, so a menu reached again through its own
// submenu ends the walk.
void MenuExport::watch(QMenu* menu) {
    if (!watched_.contains(menu)) {
        watched_.append(menu);
        menu->installEventFilter(this);
    }
    for (QAction* action : menu->actions())
        if (QMenu* sub = action->menu(); sub && !watched_.contains(sub))
            watch(sub);
}

// It only looks on: the base class's result lets the event continue to the menu. ActionChanged
// covers a new text as well as enabling and showing.
bool MenuExport::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ActionAdded:
    case QEvent::ActionChanged:
    case QEvent::ActionRemoved:
        changed();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// A running timer is not restarted. Ten items added in one handler give ten events but one start,
// and the revision rises by one.
void MenuExport::changed() {
    // One announcement for a menu built or rebuilt item by item.
    if (!announce_.isActive())
        announce_.start();
}

} // namespace platform::shell

#include "MenuExport.moc"
