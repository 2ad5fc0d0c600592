#include "platform/session/SingleInstance.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::session {
namespace {
constexpr char kShow[] = "show\n";
constexpr char kShown[] = "shown\n";

QString osError(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// The user's own folder that nobody else may enter, as XDG_RUNTIME_DIR is.
QString privacyProblem(const QString& folder) {
    if (folder.isEmpty() || !folder.startsWith(QLatin1Char('/')))
        return QStringLiteral("no runtime folder (XDG_RUNTIME_DIR) to meet other copies in");
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return osError("runtime folder");
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return QStringLiteral("runtime folder %1 is not this user's private folder").arg(folder);
    return {};
}

bool sameUser(const QLocalSocket* peer) {
    struct ucred cred {};
    socklen_t size = sizeof cred;
    return ::getsockopt(int(peer->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 &&
           cred.uid == ::geteuid();
}
} // namespace

SingleInstance::SingleInstance(QString folder, QString name, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), name_(std::move(name)) {}

SingleInstance::~SingleInstance() {
    if (server_)
        server_->close();
    if (lock_ >= 0)
        ::close(lock_);
}

QString SingleInstance::runtimeFolder() {
    return qEnvironmentVariable("XDG_RUNTIME_DIR");
}

SingleInstance::Claim SingleInstance::claim(std::chrono::milliseconds answerWithin) {
    if (const QString problem = privacyProblem(folder_); !problem.isEmpty())
        return {Outcome::Alone, problem};
    const QByteArray lockPath =
        QFile::encodeName(folder_ + QLatin1Char('/') + name_ + QStringLiteral(".lock"));
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return {Outcome::Alone, osError("lock file")};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool taken = errno == EWOULDBLOCK;
        const QString error = osError("lock");
        ::close(fd);
        return taken ? handOver(answerWithin) : Claim{Outcome::Alone, error};
    }
    lock_ = fd;
    // Under the lock no other copy listens, so a socket file left here is
    // stale and goes.
    const QString socketPath = folder_ + QLatin1Char('/') + name_ + QStringLiteral(".socket");
    QLocalServer::removeServer(socketPath);
    server_ = new QLocalServer(this);
    if (!server_->listen(socketPath))
        return {Outcome::Alone,
                QStringLiteral("cannot listen on %1: %2").arg(socketPath, server_->errorString())};
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection())
            serve(peer);
    });
    return {Outcome::First, {}};
}

void SingleInstance::serve(QLocalSocket* peer) {
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    if (!sameUser(peer)) {
        peer->abort();
        return;
    }
    auto answer = [this, peer] {
        if (!peer->canReadLine())
            return;
        if (peer->readLine() == kShow) {
            emit showRequested();
            peer->write(kShown);
        }
        peer->disconnectFromServer();
    };
    connect(peer, &QLocalSocket::readyRead, this, answer);
    answer();
}

SingleInstance::Claim SingleInstance::handOver(std::chrono::milliseconds answerWithin) const {
    const QDeadlineTimer deadline(answerWithin);
    const QString socketPath = folder_ + QLatin1Char('/') + name_ + QStringLiteral(".socket");
    QLocalSocket socket;
    // The running copy may be starting and not listen yet.
    for (;;) {
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return {Outcome::Failed,
                    QStringLiteral("the running copy does not listen: %1").arg(socket.errorString())};
        QThread::msleep(20);
    }
    socket.write(kShow);
    while (!socket.canReadLine() && socket.waitForReadyRead(int(deadline.remainingTime()))) {
    }
    if (socket.canReadLine() && socket.readLine() == kShown)
        return {Outcome::Handed, {}};
    return {Outcome::Failed, QStringLiteral("the running copy did not answer")};
}

} // namespace platform::session
