/*
 * Builds one Notify call, its arguments in the order the D-Bus signature fixes, and reports only
 * whether it could be queued for sending.
 */
#include "platform/session/DesktopNotice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace platform::desktopNotice {

bool show(const QString& appName, const QString& summary, const QString& body, bool urgent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Urgency is a byte in the specification; an int variant would carry another D-Bus type.
    QVariantMap hints;
    // 2 is "critical": a bell that did not ring should stay until seen.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(urgent ? 2 : 1));
    // 0 replaces no earlier notice; -1 leaves the display time to the service.
    call << appName << uint(0) << QStringLiteral("dialog-warning") << summary << body << QStringList()
         << hints << int(-1);
    call.setAutoStartService(true);
    return bus.send(call);
}

} // namespace platform::desktopNotice
