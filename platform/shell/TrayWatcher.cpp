/*
 * Turns X11 events and D-Bus name changes into one queued recheck, which asks Qt whether a tray is
 * available and emits changed() only when the answer flips. The first attach() installs the event
 * filter and both watches, and the last detach() removes the filter and the bus watch, so the two
 * calls must be paired. On X11 it listens to the root window for a new tray host and to the
 * current owner's window for its end.
 */
#include "platform/shell/TrayWatcher.h"

#include "platform/kernel/Logging.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace platform::shell {
namespace {

const QString kStatusNotifierWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

// XCB hands out replies and errors as malloc'd blocks that the caller must free.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

uint32_t atom(xcb_connection_t* c, const QByteArray& name) {
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr),
        &std::free);
    return reply ? reply->atom : 0;
}

// Adds StructureNotify to what this client already selects on `window` (the
// toolkit selects on the root window too). False when the window is gone.
bool hearStructure(xcb_connection_t* c, uint32_t window) {
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr), &std::free);
    if (!attributes)
        return false;
    // Setting an event mask replaces the one this client had on the window, so the bits read back
    // are kept; dropping them would cut the toolkit off from its own events.
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    if (mask == attributes->your_event_mask)
        return true;
    // The checked form waits for the server's verdict, so a window destroyed since the attributes
    // were read gives false here.
    Reply<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &mask)),
        &std::free);
    return !error;
}

} // namespace

TrayWatcher& TrayWatcher::instance() {
    static auto* watcher = new TrayWatcher; // outlives every icon
    return *watcher;
}

TrayWatcher::TrayWatcher() = default;

void TrayWatcher::attach() {
    if (users_++ > 0)
        return;
    QCoreApplication::instance()->installNativeEventFilter(this);
    watchX11();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        busWatch_ = new QDBusServiceWatcher(
            kStatusNotifierWatcher, bus,
            QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
        connect(busWatch_, &QDBusServiceWatcher::serviceRegistered, this, &TrayWatcher::recheckSoon);
        connect(busWatch_, &QDBusServiceWatcher::serviceUnregistered, this, &TrayWatcher::recheckSoon);
    }
    // Asked after the watches are in place, so that a host arriving in between still prompts a
    // recheck. No signal is sent for this first value; callers read available() after attach().
    available_ = QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayWatcher::detach() {
    if (--users_ > 0)
        return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    delete busWatch_;
    busWatch_ = nullptr;
    // With root_ at 0, followOwner() and the native event filter do nothing until watchX11() sets
    // it again.
    root_ = owner_ = 0;
}

void TrayWatcher::watchX11() {
    xcb_connection_t* c = x11Connection();
    if (!c)
        return;
    int screen = 0;
    char* host = nullptr;
    int display = 0;
    // A null name means the DISPLAY variable: ":0.1" gives screen 1, so the loop below steps once
    // and the selection is _NET_SYSTEM_TRAY_S1.
    if (xcb_parse_display(nullptr, &host, &display, &screen))
        std::free(host);
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen && roots.rem > 0; ++i)
        xcb_screen_next(&roots);
    if (roots.rem <= 0)
        return;
    // A new tray host announces itself with MANAGER to the root window's
    // StructureNotify listeners.
    if (!hearStructure(c, roots.data->root))
        return;
    root_ = roots.data->root;
    selection_ = atom(c, "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen));
    manager_ = atom(c, "MANAGER");
    followOwner();
}

void TrayWatcher::followOwner() {
    xcb_connection_t* c = x11Connection();
    if (!c || !root_)
        return;
    // The owner may go between asking for it and listening to it; then the
    // selection has a new owner (or none) by the time it is asked again.
    for (int tries = 0; tries < 8; ++tries) {
        Reply<xcb_get_selection_owner_reply_t> reply(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection_), nullptr), &std::free);
        owner_ = reply ? reply->owner : 0;
        if (owner_ == 0 || hearStructure(c, owner_))
            return;
    }
}

bool TrayWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!root_ || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client, as MANAGER is: a client message then
    // arrives as 33 + 128 = 161, and the mask brings it back to 33.
    switch (event->response_type & 0x7f) {
    case XCB_CLIENT_MESSAGE: {
        const auto* m = static_cast<const xcb_client_message_event_t*>(message);
        if (m->type == manager_ && m->format == 32 && m->data.data32[1] == selection_)
            recheckSoon();
        break;
    }
    case XCB_DESTROY_NOTIFY:
        if (owner_ != 0 && static_cast<const xcb_destroy_notify_event_t*>(message)->window == owner_)
            recheckSoon();
        break;
    default:
        break;
    }
    return false; // the toolkit's own tray icons follow the same events
}

void TrayWatcher::recheckSoon() {
    // A burst of events before the queued call runs leads to a single recheck.
    if (recheckQueued_)
        return;
    recheckQueued_ = true;
    QMetaObject::invokeMethod(this, &TrayWatcher::recheck, Qt::QueuedConnection);
}

void TrayWatcher::recheck() {
    recheckQueued_ = false;
    // A recheck queued before the last detach() still arrives, and has nobody to serve.
    if (users_ == 0)
        return;
    // A new owner's window must be listened to as well, or its destruction would go unheard.
    followOwner();
    const bool now = QSystemTrayIcon::isSystemTrayAvailable();
    // When one host replaces another before the recheck runs, the answer stays true and the icons
    // are left alone.
    if (now != available_) {
        available_ = now;
        qCDebug(log::tray) << (now ? "a tray host is there" : "no tray host any more");
        emit changed(now);
    }
}

} // namespace platform::shell
