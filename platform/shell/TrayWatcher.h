#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

class QDBusServiceWatcher;

namespace platform::shell {

// Whether the desktop has a notification area, followed from the events that
// say one came or went, so that nothing wakes the program while it waits:
// on X11 the owner of the tray selection _NET_SYSTEM_TRAY_S<screen> (the
// MANAGER message a new owner sends to the root window, the destruction of
// the owner's window), on the session bus the StatusNotifierWatcher's name
// appearing or leaving. Each event only asks Qt again, so Qt's own verdict
// (which its tray icons follow) stays the one that counts.
class TrayWatcher : public QObject, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    static TrayWatcher& instance();

    bool available() const { return available_; }
    // Icons attach while they exist; the watching stops with the last.
    void attach();
    void detach();

signals:
    void changed(bool available);

private:
    TrayWatcher();
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void watchX11();
    void followOwner();
    // After the event that prompted it has reached Qt, which keeps its own
    // record of the tray window.
    void recheckSoon();
    void recheck();

    int users_ = 0;
    bool available_ = false;
    bool recheckQueued_ = false;
    QDBusServiceWatcher* busWatch_ = nullptr;
    // X11: 0 where the display is not X11 or not watched.
    uint32_t root_ = 0;
    uint32_t selection_ = 0; // _NET_SYSTEM_TRAY_S<screen>
    uint32_t manager_ = 0;   // MANAGER
    uint32_t owner_ = 0;     // the selection's owner window, 0 when none
};

} // namespace platform::shell
