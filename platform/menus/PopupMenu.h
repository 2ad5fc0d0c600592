#pragma once

#include <QtGlobal>
#include <functional>

class QAction;
class QMenu;
class QPoint;

// Popup menus and the cursor, as the platform's menu calls: menus are named
// by 32-bit handles, laid out right to left, texts cross as 8-bit text in the
// system's code page, and menus live until the program ends.
namespace platform::menus {

inline constexpr quint32 MF_STRING = 0x0;
inline constexpr quint32 MF_BYCOMMAND = 0x0;
inline constexpr quint32 MF_POPUP = 0x10;
inline constexpr quint32 MF_BYPOSITION = 0x400;
inline constexpr quint32 MF_SEPARATOR = 0x800;
inline constexpr quint32 TPM_RETURNCMD = 0x100;

struct POINT {
    qint32 x = 0;
    qint32 y = 0;
};
struct RECT {
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;
};

// A new, empty popup menu; never 0 here, though callers must allow for it.
qint32 CreatePopupMenu();

// Appends an item at the end of `hMenu`: a string item with command number
// `idNewItem` (MF_STRING), a separator (MF_SEPARATOR; no text, number as
// given), or the menu whose handle is `idNewItem` as a submenu (MF_POPUP).
// Non-zero on success, 0 for an unknown menu or submenu.
qint32 AppendMenuA(qint32 hMenu, quint32 flags, quint32 idNewItem, const char* newItem);

// Opens the menu with its top-left corner at (x, y) in screen pixels, or as
// near as the screen allows, and waits, running the event loop,
// until it closes. With TPM_RETURNCMD the result is the chosen item's command
// number, or 0 when nothing was chosen; without it, non-zero when an item was
// chosen. 0 at once for an unknown menu, and while another menu is open.
// `reserved`, `hWnd` and `rect` are not used.
qint32 TrackPopupMenu(qint32 hMenu, quint32 flags, qint32 x, qint32 y, qint32 reserved, quint32 hWnd,
                      const RECT* rect);

// Copies the text of the item with that command number (MF_BYCOMMAND,
// submenus searched too) or at that position (MF_BYPOSITION) into `buffer`:
// at most maxCount - 1 bytes and a closing zero. Returns the number of bytes
// copied without the zero; 0 when there is no such item or it has no text.
qint32 GetMenuStringA(qint32 hMenu, quint32 item, char* buffer, qint32 maxCount, quint32 flags);

// The cursor's position on the screen, in pixels. Non-zero on success.
qint32 GetCursorPos(POINT* point);

// The user's answer given elsewhere: where the desktop shows a copy of the
// menu itself (a notification area that draws an item's menu), the item chosen
// there, or nullptr when it was closed without a choice. The next
// TrackPopupMenu returns it at once without opening the menu; an item that is
// not in the tracked menu counts as no choice. It holds until that call or
// clearAnswer().
void answerNextTrack(QAction* chosen);
void clearAnswer();

// The menu that a handle names, or nullptr: for tests and diagnostics.
QMenu* menuOf(qint32 hMenu);

// Which item the user chose from `menu` opened at `at`; nullptr: dismissed.
using Chooser = std::function<QAction*(QMenu* menu, const QPoint& at)>;
// Seam: while set, TrackPopupMenu asks `replacement` instead of opening the
// menu. Empty opens menus again.
void setChooser(Chooser replacement);

} // namespace platform::menus
