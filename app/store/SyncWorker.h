#pragma once

#include "app/store/ServerStore.h"
#include "platform/pgsql/Connection.h"

#include <QObject>

class QTimer;

namespace platform::pgsql {
class NotificationWatcher;
struct Notification;
} // namespace platform::pgsql

namespace belvor::store {

// The server's side of the shared store, on a thread of its own so that no
// wait on the network reaches the window or the bells. Connects, checks the
// tables, listens, and connects again every `retryMs` while the server
// cannot be used. Its slots are called across threads; it answers with
// signals.
class SyncWorker : public QObject {
    Q_OBJECT
public:
    SyncWorker(QString server, int retryMs);
    ~SyncWorker() override;

    void start();
    // Pushes one edit; answered by pushed(), or by offline() when the server
    // went away meanwhile (the edit then stays to be pushed again).
    void push(const belvor::store::Edit& edit);
    // Sends every bell's time as the server holds it, one cell() each.
    void pullAll();
    // Adds a sounding of this computer to the school's record; answered by
    // recorded(), or by recordRefused() when the server would not take it,
    // or by offline() (the sounding then waits to be sent again).
    void record(const belvor::SchoolSounding& sounding);
    // Marks this computer alive with the bells it has armed, then reads the
    // school's day for school().
    void markAlive(const QString& computer, const QDateTime& at, const QString& armed);

signals:
    void online();
    // `reachable`: the server answered but cannot be used as it is.
    void offline(const QString& why, bool reachable);
    void cell(const belvor::store::Cell& cell);
    void pushed(const belvor::store::Edit& edit, const belvor::store::PushOutcome& outcome);
    void recorded(const belvor::SchoolSounding& sounding);
    void recordRefused(const QString& why);
    void school(const belvor::SchoolRecord& record, const QDateTime& at);

private:
    void connectNow();
    void lose(const QString& why, bool reachable = false);
    void notified(const platform::pgsql::Notification& n);
    // Handles the notifications that the worker's own statements took in.
    void drain();

    QString server_;
    int retryMs_;
    platform::pgsql::Connection connection_;
    platform::pgsql::NotificationWatcher* watcher_ = nullptr;
    QTimer* retry_ = nullptr;
};

} // namespace belvor::store
