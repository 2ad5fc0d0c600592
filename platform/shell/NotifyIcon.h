#pragma once

#include "platform/shell/NotifyIconData.h"

#include <QEvent>
#include <QIcon>
#include <QList>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

// The notification area. Icons are keyed by (window, uID). Mouse actions on
// an icon reach its window as the callback message: for WM_MOUSEMOVE, a
// mouse move whose x (in pixels) is the action's mouse-message number, as a
// picture box then reports it; any other callback number arrives as a
// CallbackMessageEvent. An icon whose window is destroyed is removed with it.
//
// Where the desktop has a notification area, icons show there; where it has
// none, each icon shows in a small window of its own that answers the same
// mouse actions, and moves into the notification area when one appears.
namespace platform::shell {

// A callback message other than WM_MOUSEMOVE, as it is posted to the window.
class CallbackMessageEvent : public QEvent {
public:
    CallbackMessageEvent(quint32 message, quint32 wParam, quint32 lParam);
    static QEvent::Type eventType();
    quint32 message;
    quint32 wParam; // the icon's uID
    quint32 lParam; // the mouse message
};

// Adds (NIM_ADD), changes (NIM_MODIFY) or removes (NIM_DELETE) the icon of
// the record's (hWnd, uID). Returns non-zero on success and 0 when refused:
// a record whose cbSize is not 88, an add of a key that is there already or
// whose window does not exist, a change or removal of a key that is not.
// A refused call changes nothing.
qint32 Shell_NotifyIconA(quint32 message, const NOTIFYICONDATA* data);

// The popup menu that the window of (hWnd, uID) opens on a right-button
// release (0: none), for notification areas that show an item's menu
// themselves. They show a copy that follows the menu; choosing an item there
// reaches the window as a right click whose popup menu is answered at once
// with that item (platform::menus::answerNextTrack), and closing it without a
// choice as a right click whose menu is dismissed. Kept for the key whether
// or not its icon is there.
void setIconMenu(quint32 hWnd, quint32 uID, qint32 hMenu);

// Reports a mouse action on the icon of (hWnd, uID), as the notification area
// does: the callback message is posted to the window. False when there is no
// such icon or it asked for no message.
bool deliverMouseMessage(quint32 hWnd, quint32 uID, quint32 mouseMessage);

// What the notification area holds, for hosts and tests.
struct IconInfo {
    quint32 hWnd = 0;
    quint32 uID = 0;
    quint32 callbackMessage = 0; // 0 without NIF_MESSAGE
    quint32 hIcon = 0;
    QString tip;
    bool inTray = false; // shown in a notification area, not in a window of its own
    QRect geometry;      // on the screen, empty while not known
};
QList<IconInfo> icons();
std::optional<IconInfo> icon(quint32 hWnd, quint32 uID);

// A call to Shell_NotifyIconA: its message, the record as passed and its result.
struct NotifyCall {
    quint32 message = 0;
    NOTIFYICONDATA data{};
    qint32 result = 0;
};
using NotifySpy = std::function<void(const NotifyCall&)>;

// Seam: every later call to Shell_NotifyIconA is shown to `replacement` once
// made. Empty stops it. The platform keeps no record of its own: a blinking
// icon makes a call every tick for as long as the program runs.
void setNotifySpy(NotifySpy replacement);

} // namespace platform::shell
