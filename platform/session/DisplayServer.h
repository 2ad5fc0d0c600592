#pragma once

#include <QByteArray>

namespace platform::session {

// What the session offers, as its environment tells.
struct SessionDisplays {
    QByteArray requested; // QT_QPA_PLATFORM: the user's or a test's own choice
    bool x11 = false;     // DISPLAY: an X server, Xwayland on a Wayland desktop
    bool wayland = false; // WAYLAND_DISPLAY
};

// The Qt platform plugins to try, in order, or empty for Qt's own default.
// An X server wins wherever there is one, Xwayland included: there a window
// may place itself (the main window centred, the icon's stand-in at the
// bottom right) and a popup menu opens at the pointer, none of which a Wayland
// client may do. A Wayland session without Xwayland gets Wayland.
QByteArray displayPlatformFor(const SessionDisplays& session);

// Reads the environment and sets QT_QPA_PLATFORM accordingly. Must run before
// the QApplication exists; a QT_QPA_PLATFORM already set is left as it is.
void chooseDisplayServer();

} // namespace platform::session
