#pragma once

#include <QString>
#include <QtGlobal>

// The one procedure that talks to the shell.
namespace wickle {

// Builds the notify record for (hWnd, 0) with the mouse-move callback, the
// icon handle and the tooltip (cut or space-filled to 64 characters after its
// closing zero), and hands it to the shell with `message` (add, modify or
// delete). Returns the shell's answer in its low 16 bits; nobody looks at it.
qint16 NotifyTray(qint32 message, quint32 hWnd, quint32 hIcon, const QString& tooltip);

} // namespace wickle
