/*
 * Picks Qt's platform plugins from three environment variables: one function decides without side
 * effects, the other reads the environment and stores a new choice.
 */
#include "platform/session/DisplayServer.h"

#include <QtGlobal>

namespace platform::session {

QByteArray displayPlatformFor(const SessionDisplays& session) {
    if (!session.requested.isEmpty())
        return session.requested;
    // Qt tries each in turn: should Xwayland fail to start, Wayland remains.
    if (session.x11)
        return session.wayland ? QByteArrayLiteral("xcb;wayland") : QByteArrayLiteral("xcb");
    if (session.wayland)
        return QByteArrayLiteral("wayland");
    return {};
}

void chooseDisplayServer() {
    // A display variable set to an empty string counts as absent.
    const SessionDisplays session{qgetenv("QT_QPA_PLATFORM"), !qEnvironmentVariableIsEmpty("DISPLAY"),
                                  !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")};
    const QByteArray chosen = displayPlatformFor(session);
    // With DISPLAY and WAYLAND_DISPLAY set and no request, xcb;wayland is written; with neither
    // display, nothing is.
    if (!chosen.isEmpty() && chosen != session.requested)
        qputenv("QT_QPA_PLATFORM", chosen);
}

} // namespace platform::session
