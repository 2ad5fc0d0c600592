/*
 * Carries out notification-icon calls on TrayIconView objects held in a table under (window, uID).
 * Shell_NotifyIconA passes a record to call(), which checks it and adds, changes or removes the
 * entry. In the other direction, a view's mouse signals go through deliverMouseMessage(), which
 * posts an event to the owning window, and a menu choice is replayed as a right click. Signal
 * handlers keep the key and look the entry up again, so they don't depend on an entry still being
 * there.
 */
#include "platform/shell/NotifyIcon.h"

#include "platform/codepage/CodePage.h"
#include "platform/com/Picture.h"
#include "platform/menus/PopupMenu.h"
#include "platform/shell/TrayIconView.h"
#include "platform/toolkit/Handles.h"

#include <QCoreApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>

namespace platform::shell {
namespace {

using Key = std::pair<quint32, quint32>;

// `windowGone` is kept so that removal can cut it; otherwise adding and removing an icon
// repeatedly would pile up connections on its window.
struct Entry {
    IconInfo info;
    std::unique_ptr<TrayIconView> view;
    QMetaObject::Connection windowGone;
};

// Apart from the icon table, so a menu set before NIM_ADD is found by add(), and one set earlier
// survives NIM_DELETE.
std::map<Key, qint32>& iconMenus() {
    static auto* m = new std::map<Key, qint32>;
    return *m;
}

// Never destroyed: icons that nobody removed stay until the process is gone,
// and their views must not outlive the application object in a destructor.
std::map<Key, Entry>& table() {
    static auto* t = new std::map<Key, Entry>;
    return *t;
}

NotifySpy& spy() {
    static NotifySpy s;
    return s;
}

QIcon iconOf(quint32 handle) {
    const com::PictureRef picture = com::Picture::fromHandle(handle);
    return picture ? picture->toIcon() : QIcon();
}

// Takes the valid fields of the record into the entry.
void apply(Entry& e, const NOTIFYICONDATA& d) {
    const quint32 flags = d.uFlags;
    if (flags & NIF_MESSAGE)
        e.info.callbackMessage = d.uCallbackMessage;
    if (flags & NIF_ICON)
        e.info.hIcon = d.hIcon;
    if (flags & NIF_TIP)
        e.info.tip = codepage::fromAnsiZ(QByteArrayView(d.szTip, kTipSize));
    // The view takes icon and tip together, so a change of one passes the stored value of the
    // other again. A record with NIF_MESSAGE alone leaves the view untouched.
    if (flags & (NIF_ICON | NIF_TIP))
        e.view->set(iconOf(e.info.hIcon), e.info.tip);
}

// The answer given in the notification area's own copy of the menu, as the
// window would get it from its own popup: a right press and release, whose
// popup menu the answer closes at once. An answer that the window does not
// use (busy in another notification) is forgotten, not kept for later.
void answerMenu(const Key& key, QAction* chosen) {
    QWidget* window = handles::window(key.first);
    if (!window)
        return;
    // The answer must be in place before the window handles the release, since that is when it
    // opens the popup.
    menus::answerNextTrack(chosen);
    deliverMouseMessage(key.first, key.second, WM_RBUTTONDOWN);
    deliverMouseMessage(key.first, key.second, WM_RBUTTONUP);
    // Queued to the same window behind the two messages just posted, so it runs after them and
    // cannot wipe the answer too early.
    QMetaObject::invokeMethod(
        window, [] { menus::clearAnswer(); }, Qt::QueuedConnection);
}

void removeEntry(const Key& key) {
    auto it = table().find(key);
    if (it == table().end())
        return;
    QObject::disconnect(it->second.windowGone);
    table().erase(it);
}

qint32 add(const Key& key, const NOTIFYICONDATA& d) {
    QWidget* window = handles::window(key.first);
    // Tested before table()[key], which would create an entry and so make a refused add leave a
    // trace.
    if (!window || table().count(key))
        return 0;
    Entry& e = table()[key];
    e.info.hWnd = key.first;
    e.info.uID = key.second;
    // The entry is already in the table, so the number is the count of the other icons: 0 for the
    // first, 2 for the third.
    e.view = std::make_unique<TrayIconView>(int(table().size()) - 1);
    QObject::connect(e.view.get(), &TrayIconView::mouseMessage,
                     [key](quint32 message) { deliverMouseMessage(key.first, key.second, message); });
    QObject::connect(e.view.get(), &TrayIconView::menuAnswered,
                     [key](QAction* chosen) { answerMenu(key, chosen); });
    if (auto m = iconMenus().find(key); m != iconMenus().end())
        e.view->setMenu(menus::menuOf(m->second));
    e.windowGone = QObject::connect(window, &QObject::destroyed, [key] { removeEntry(key); });
    apply(e, d);
    // apply() skips the view when neither flag is given; this makes sure a new view gets its set()
    // call in that case too.
    if (!(d.uFlags & (NIF_ICON | NIF_TIP)))
        e.view->set({}, {});
    return 1;
}

// A null record or one of another size is refused before a field other than cbSize is read. An
// unknown message also gives 0.
qint32 call(quint32 message, const NOTIFYICONDATA* d) {
    if (!d || d->cbSize != sizeof(NOTIFYICONDATA))
        return 0;
    const Key key{d->hWnd, d->uID};
    switch (message) {
    case NIM_ADD:
        return add(key, *d);
    case NIM_MODIFY: {
        auto it = table().find(key);
        if (it == table().end())
            return 0;
        apply(it->second, *d);
        return 1;
    }
    case NIM_DELETE:
        if (!table().count(key))
            return 0;
        removeEntry(key);
        return 1;
    default:
        return 0;
    }
}

// The stored info does not follow where the icon is shown; both values are asked of the view at
// each call.
IconInfo infoOf(const Entry& e) {
    IconInfo info = e.info;
    info.inTray = e.view->inTray();
    info.geometry = e.view->geometry();
    return info;
}

} // namespace

CallbackMessageEvent::CallbackMessageEvent(quint32 m, quint32 w, quint32 l)
    : QEvent(eventType()), message(m), wParam(w), lParam(l) {}

QEvent::Type CallbackMessageEvent::eventType() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

qint32 Shell_NotifyIconA(quint32 message, const NOTIFYICONDATA* data) {
    const qint32 result = call(message, data);
    // Refused calls are shown too. With a null `data` the spy gets a zeroed record, told apart by
    // its result of 0.
    if (const NotifySpy& see = spy()) {
        NotifyCall c;
        c.message = message;
        if (data)
            c.data = *data;
        c.result = result;
        see(c);
    }
    return result;
}

void setIconMenu(quint32 hWnd, quint32 uID, qint32 hMenu) {
    const Key key{hWnd, uID};
    iconMenus()[key] = hMenu;
    if (auto it = table().find(key); it != table().end())
        it->second.view->setMenu(menus::menuOf(hMenu));
}

bool deliverMouseMessage(quint32 hWnd, quint32 uID, quint32 mouseMessage) {
    auto it = table().find({hWnd, uID});
    if (it == table().end() || it->second.info.callbackMessage == 0)
        return false;
    QWidget* window = handles::window(hWnd);
    if (!window)
        return false;
    const quint32 callback = it->second.info.callbackMessage;
    // Posted, not sent: the window takes it from its event loop, also from a
    // loop nested inside one of its own handlers.
    if (callback == WM_MOUSEMOVE) {
        // The action's number travels as the x position: a right release, 0x0205, arrives as x =
        // 517 with y = 0.
        const QPointF at(mouseMessage, 0);
        QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseMove, at, window->mapToGlobal(at),
                                                            Qt::NoButton, Qt::NoButton, Qt::NoModifier));
    } else {
        QCoreApplication::postEvent(window, new CallbackMessageEvent(callback, uID, mouseMessage));
    }
    return true;
}

// The list follows the map's order, by window and then by uID, not the order in which icons were
// added.
QList<IconInfo> icons() {
    QList<IconInfo> list;
    for (const auto& [key, e] : table())
        list.append(infoOf(e));
    return list;
}

std::optional<IconInfo> icon(quint32 hWnd, quint32 uID) {
    auto it = table().find({hWnd, uID});
    if (it == table().end())
        return std::nullopt;
    return infoOf(it->second);
}

void setNotifySpy(NotifySpy replacement) {
    spy() = std::move(replacement);
}

} // namespace platform::shell
