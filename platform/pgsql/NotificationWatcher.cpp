/*
 * Turns readability of the connection's socket into signals: each wake-up reads what the server
 * sent, then emits notified once per message, or lost when the read fails.
 */
#include "platform/pgsql/NotificationWatcher.h"

#include <QSocketNotifier>

namespace platform::pgsql {

NotificationWatcher::NotificationWatcher(Connection& connection, QObject* parent)
    : QObject(parent), connection_(connection) {
    // Without a socket notifier_ stays null, which is why stop() tests it.
    if (connection_.socket() < 0)
        return;
    notifier_ = new QSocketNotifier(connection_.socket(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &NotificationWatcher::readable);
}

void NotificationWatcher::stop() {
    if (notifier_)
        notifier_->setEnabled(false);
}

void NotificationWatcher::readable() {
    if (!connection_.readInput()) {
        // A closed socket stays readable: stop watching it.
        notifier_->setEnabled(false);
        emit lost(connection_.lastError());
        return;
    }
    for (const Notification& n : connection_.takeNotifications())
        emit notified(n);
}

} // namespace platform::pgsql
