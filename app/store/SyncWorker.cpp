/*
 * Keeps one connection to the server and runs each request on it to its end, answering with
 * signals. An attempt to connect either ends in online() or goes through lose(), which closes the
 * connection and sets the timer for the next attempt. While the connection is closed, requests
 * return without an answer, and the caller has to send them again after online(). Statements can
 * take in notifications along with their results, so the requests that succeed finish by draining
 * the queue.
 */
#include "app/store/SyncWorker.h"

#include "platform/pgsql/NotificationWatcher.h"

#include <QTimer>

namespace belvor::store {

SyncWorker::SyncWorker(QString server, int retryMs) : server_(std::move(server)), retryMs_(retryMs) {}

SyncWorker::~SyncWorker() = default;

void SyncWorker::start() {
    retry_ = new QTimer(this);
    // Single shot, so that one failure leads to one attempt: the next is timed from the end of the
    // last, however long that took.
    retry_->setSingleShot(true);
    connect(retry_, &QTimer::timeout, this, &SyncWorker::connectNow);
    connectNow();
}

void SyncWorker::connectNow() {
    platform::com::Result<platform::pgsql::Connection> opened = platform::pgsql::Connection::open(server_);
    if (!opened)
        return lose(opened.error().description);
    connection_ = std::move(opened).value();
    ServerStore store(connection_);
    if (const platform::com::Status layout = store.checkLayout(); !layout)
        return lose(layout.error().description, true);
    // Listening starts before online() goes out, so a change made after a full read that follows
    // online() still brings a notification.
    if (const platform::com::Status listening = store.listen(); !listening)
        return lose(listening.error().description);
    watcher_ = new platform::pgsql::NotificationWatcher(connection_, this);
    connect(watcher_, &platform::pgsql::NotificationWatcher::notified, this, [this](const auto& n) {
        notified(n);
        drain();
    });
    connect(watcher_, &platform::pgsql::NotificationWatcher::lost, this,
            [this](const QString& why) { lose(why); });
    emit online();
    drain();
}

// The one way out of a connection, whether it failed while being set up or while in use. The
// watcher stops before the connection it watches is closed, and a closed connection is what makes
// the requests below return early until the timer has brought up a new one.
void SyncWorker::lose(const QString& why, bool reachable) {
    if (watcher_) {
        // It may be the one telling of the loss: it goes once that is done.
        watcher_->stop();
        // Cut off at once, because the object lives on until deleteLater() takes effect and could
        // otherwise report into the next connection.
        watcher_->disconnect(this);
        watcher_->deleteLater();
        watcher_ = nullptr;
    }
    connection_.close();
    emit offline(why.isEmpty() ? QStringLiteral("the connection was lost") : why, reachable);
    retry_->start(retryMs_);
}

void SyncWorker::push(const Edit& edit) {
    if (!connection_.isOpen())
        return; // it goes up with the others once the server is back
    ServerStore store(connection_);
    const PushOutcome outcome = store.push(edit);
    // Two kinds of failure part here. With the connection gone the edit has no outcome and
    // offline() is the answer; with it still open the failure belongs to this edit and travels in
    // the outcome.
    if (outcome.kind == PushOutcome::Failed && !connection_.isOpen())
        return lose(outcome.error.description);
    emit pushed(edit, outcome);
    drain();
}

void SyncWorker::pullAll() {
    if (!connection_.isOpen())
        return;
    ServerStore store(connection_);
    const platform::com::Result<QList<Cell>> cells = store.readAll();
    // An open connection after a failed read means that the server answered, which is passed on as
    // `reachable`; the connection is given up in both cases.
    if (!cells)
        return lose(cells.error().description, connection_.isOpen());
    for (const Cell& c : *cells)
        emit cell(c);
    drain();
}

void SyncWorker::record(const SchoolSounding& sounding) {
    if (!connection_.isOpen())
        return; // it goes up with the others once the server is back
    ServerStore store(connection_);
    if (const platform::com::Status done = store.record(sounding); !done) {
        if (!connection_.isOpen())
            return lose(done.error().description);
        emit recordRefused(done.error().description);
        return;
    }
    emit recorded(sounding);
    drain();
}

void SyncWorker::markAlive(const QString& computer, const QDateTime& at, const QString& armed) {
    if (!connection_.isOpen())
        return; // an alive mark is of its minute only: none waits
    ServerStore store(connection_);
    if (const platform::com::Status done = store.markAlive(computer, at, armed); !done) {
        if (!connection_.isOpen())
            return lose(done.error().description);
        emit recordRefused(done.error().description);
    }
    // The day is read even when the mark was refused, so this computer still learns about the
    // others.
    const platform::com::Result<SchoolRecord> day = store.readSchool(at.date(), 1);
    if (!day) {
        if (!connection_.isOpen())
            return lose(day.error().description);
        emit recordRefused(day.error().description);
        return;
    }
    emit school(*day, at);
    drain();
}

// Takes the queue again after each batch, because notified() runs a read that may bring in more.
// With two queued and a third arriving during the first read, the first round handles two, the
// second round one, and the third finds the queue empty.
void SyncWorker::drain() {
    // A statement of this connection reads whatever the server sent
    // meanwhile, notifications included: those wait in libpq, and the socket
    // has nothing more to say about them.
    for (QList<platform::pgsql::Notification> queued = connection_.takeNotifications(); !queued.isEmpty();
         queued = connection_.takeNotifications())
        for (const platform::pgsql::Notification& n : queued)
            notified(n);
}

void SyncWorker::notified(const platform::pgsql::Notification& n) {
    if (n.senderPid == connection_.serverPid())
        return; // its own push, already shown here
    const int bell = ServerStore::bellOfPayload(n.payload);
    if (bell == 0)
        return;
    // The payload gives only the bell's number and the time is read afresh, so several
    // notifications for one bell all lead to its current value.
    ServerStore store(connection_);
    if (const platform::com::Result<Cell> c = store.read(bell))
        emit cell(*c);
    else
        lose(c.error().description, connection_.isOpen());
}

} // namespace belvor::store
