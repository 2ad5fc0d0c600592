#include "wickle/Module1.h"

#include "platform/codepage/CodePage.h"
#include "platform/shell/NotifyIcon.h"

#include <cstring>

namespace wickle {

using namespace platform::shell;

qint16 NotifyTray(qint32 message, quint32 hWnd, quint32 hIcon, const QString& tooltip) {
    NOTIFYICONDATA nid{};
    nid.cbSize = sizeof(NOTIFYICONDATA);
    nid.hWnd = hWnd;
    nid.uID = 0;
    nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    nid.uCallbackMessage = WM_MOUSEMOVE;
    nid.hIcon = hIcon;

    const QString tip = QString(tooltip + QChar(0)).left(kTipSize).leftJustified(kTipSize, u' ');
    // One byte a character; a character beyond the 16-bit range counts two
    // characters above but becomes one '?', so the bytes are fitted again.
    const QByteArray ansi = platform::codepage::toAnsi(tip).leftJustified(kTipSize, ' ', true);
    std::memcpy(nid.szTip, ansi.constData(), kTipSize);

    return qint16(Shell_NotifyIconA(quint32(message), &nid) & 0xffff);
}

} // namespace wickle
