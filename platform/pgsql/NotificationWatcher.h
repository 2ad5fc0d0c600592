#pragma once

#include "platform/pgsql/Connection.h"

#include <QObject>

class QSocketNotifier;

namespace platform::pgsql {

// Watches a connection from the event loop of the thread it lives in: passes
// on each notification the server sends, and says once when the connection
// is lost. The connection must outlive the watcher.
class NotificationWatcher : public QObject {
    Q_OBJECT
public:
    NotificationWatcher(Connection& connection, QObject* parent = nullptr);

    // Stops watching; call it before the connection closes its socket.
    void stop();

signals:
    void notified(const platform::pgsql::Notification& notification);
    void lost(const QString& why);

private:
    void readable();

    Connection& connection_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace platform::pgsql
