#include "app/store/SyncWorker.h"

#include "platform/pgsql/NotificationWatcher.h"

#include <QTimer>

namespace belvor::store {

SyncWorker::SyncWorker(QString server, int retryMs) : server_(std::move(server)), retryMs_(retryMs) {}

SyncWorker::~SyncWorker() = default;

void SyncWorker::start() {
    retry_ = new QTimer(this);
    retry_->setSingleShot(true);
    connect(retry_, &QTimer::timeout, this, &SyncWorker::connectNow);
    connectNow();
}

void SyncWorker::connectNow() {
    QString error;
    connection_ = platform::pgsql::Connection::open(server_, &error);
    if (!connection_.isOpen())
        return lose(error);
    ServerStore store(connection_);
    if (const QString problem = store.checkLayout(); !problem.isEmpty())
        return lose(problem, true);
    if (const QString problem = store.listen(); !problem.isEmpty())
        return lose(problem);
    watcher_ = new platform::pgsql::NotificationWatcher(connection_, this);
    connect(watcher_, &platform::pgsql::NotificationWatcher::notified, this, &SyncWorker::notified);
    connect(watcher_, &platform::pgsql::NotificationWatcher::lost, this,
            [this](const QString& why) { lose(why); });
    emit online();
}

void SyncWorker::lose(const QString& why, bool reachable) {
    delete watcher_;
    watcher_ = nullptr;
    connection_.close();
    emit offline(why.isEmpty() ? QStringLiteral("the connection was lost") : why, reachable);
    retry_->start(retryMs_);
}

void SyncWorker::push(const Edit& edit) {
    if (!connection_.isOpen())
        return; // it goes up with the others once the server is back
    ServerStore store(connection_);
    const PushOutcome outcome = store.push(edit);
    if (outcome.kind == PushOutcome::Failed && !connection_.isOpen())
        return lose(outcome.error);
    emit pushed(edit, outcome);
}

void SyncWorker::pullAll() {
    if (!connection_.isOpen())
        return;
    ServerStore store(connection_);
    QString error;
    const std::optional<QList<Cell>> cells = store.readAll(&error);
    if (!cells)
        return lose(error, connection_.isOpen());
    for (const Cell& c : *cells)
        emit cell(c);
}

void SyncWorker::notified(const platform::pgsql::Notification& n) {
    if (n.senderPid == connection_.serverPid())
        return; // its own push, already shown here
    const int bell = ServerStore::bellOfPayload(n.payload);
    if (bell == 0)
        return;
    ServerStore store(connection_);
    QString error;
    if (const std::optional<Cell> c = store.read(bell, &error))
        emit cell(*c);
    else
        lose(error, connection_.isOpen());
}

} // namespace belvor::store
