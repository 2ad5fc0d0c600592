#include "platform/session/SingleInstance.h"

#include "platform/com/Result.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace platform::session {
namespace {
constexpr char kShow[] = "show\n";
constexpr char kShown[] = "shown\n";
// What a peer may send before its line is judged: "show\n" and a little more.
constexpr size_t kLineLimit = 64;

QString osError(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// Success when `folder` is the user's own and nobody else may enter it, as
// XDG_RUNTIME_DIR is.
com::Status checkPrivate(const QString& folder) {
    if (folder.isEmpty() || !folder.startsWith(QLatin1Char('/')))
        return com::Error{com::errc::FileNotFound,
                          QStringLiteral("no runtime folder (XDG_RUNTIME_DIR) to meet other copies in")};
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return com::Error{com::errc::PathFileAccess, osError("runtime folder")};
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return com::Error{com::errc::PathFileAccess,
                          QStringLiteral("runtime folder %1 is not this user's private folder").arg(folder)};
    return {};
}

bool sameUser(int peer) {
    struct ucred cred {};
    socklen_t size = sizeof cred;
    return ::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == ::geteuid();
}

// The socket's address; false when the path does not fit in one.
bool addressOf(const QString& path, sockaddr_un* address) {
    const QByteArray bytes = QFile::encodeName(path);
    *address = {};
    address->sun_family = AF_UNIX;
    if (size_t(bytes.size()) >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, bytes.constData(), size_t(bytes.size()));
    return true;
}

int newSocket() {
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// Waits for `events` on `fd` until the deadline; true when they came.
bool awaitReady(int fd, short events, const QDeadlineTimer& deadline) {
    for (;;) {
        pollfd entry{fd, events, 0};
        const int got = ::poll(&entry, 1, int(deadline.remainingTime()));
        if (got > 0)
            return true;
        if (got == 0 || errno != EINTR)
            return false;
    }
}

// One later start, answered once its line is in. It is the same user's own
// program, yet what it sends is bounded and anything but "show" is dropped.
class Visit : public QObject {
public:
    Visit(int fd, QObject* parent, std::function<void()> show)
        : QObject(parent), fd_(fd), notifier_(fd, QSocketNotifier::Read, this), show_(std::move(show)) {
        connect(&notifier_, &QSocketNotifier::activated, this, &Visit::readSome);
        readSome();
    }
    ~Visit() override {
        // The notifier lets go of the descriptor before it closes.
        notifier_.setEnabled(false);
        ::close(fd_);
    }
    Visit(const Visit&) = delete;
    Visit& operator=(const Visit&) = delete;

private:
    void readSome() {
        char chunk[kLineLimit];
        for (;;) {
            const ssize_t got = ::read(fd_, chunk, sizeof chunk);
            if (got > 0) {
                line_.append(chunk, int(got));
                if (line_.contains('\n') || size_t(line_.size()) > kLineLimit)
                    return answer();
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            return end(); // the peer went away
        }
    }
    void answer() {
        if (line_.startsWith(kShow)) {
            show_();
            // A short reply into an empty socket buffer: the write never blocks.
            [[maybe_unused]] const ssize_t sent = ::send(fd_, kShown, sizeof kShown - 1, MSG_NOSIGNAL);
        }
        end();
    }
    void end() {
        notifier_.setEnabled(false);
        deleteLater();
    }

    int fd_;
    QSocketNotifier notifier_;
    std::function<void()> show_;
    QByteArray line_;
};
} // namespace

SingleInstance::SingleInstance(QString folder, QString name, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), name_(std::move(name)) {}

SingleInstance::~SingleInstance() {
    // The notifier lets go of the descriptor before it closes.
    delete incoming_;
    if (listener_ >= 0)
        ::close(listener_);
    if (lock_ >= 0)
        ::close(lock_);
}

QString SingleInstance::runtimeFolder() {
    return qEnvironmentVariable("XDG_RUNTIME_DIR");
}

QString SingleInstance::socketPath() const {
    return folder_ + QLatin1Char('/') + name_ + QStringLiteral(".socket");
}

SingleInstance::Claim SingleInstance::claim(std::chrono::milliseconds answerWithin) {
    if (const com::Status folder = checkPrivate(folder_); !folder)
        return {Outcome::Alone, folder.error().description};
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
    return listen();
}

SingleInstance::Claim SingleInstance::listen() {
    const QString path = socketPath();
    sockaddr_un address{};
    if (!addressOf(path, &address))
        return {Outcome::Alone, QStringLiteral("the socket path %1 is too long").arg(path)};
    // Under the lock no other copy listens, so a socket file left here is
    // stale and goes.
    ::unlink(address.sun_path);
    listener_ = newSocket();
    if (listener_ < 0)
        return {Outcome::Alone, osError("socket")};
    if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || // NOLINT
        ::listen(listener_, 8) != 0)
        return {Outcome::Alone, QStringLiteral("cannot listen on %1: %2").arg(path, osError("socket"))};
    incoming_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(incoming_, &QSocketNotifier::activated, this, [this] {
        for (;;) {
            const int peer = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (peer < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            serve(peer);
        }
    });
    return {Outcome::First, {}};
}

void SingleInstance::serve(int peer) {
    if (!sameUser(peer)) {
        ::close(peer);
        return;
    }
    new Visit(peer, this, [this] { emit showRequested(); });
}

SingleInstance::Claim SingleInstance::handOver(std::chrono::milliseconds answerWithin) const {
    const QDeadlineTimer deadline(answerWithin);
    sockaddr_un address{};
    if (!addressOf(socketPath(), &address))
        return {Outcome::Failed, QStringLiteral("the socket path %1 is too long").arg(socketPath())};
    const int fd = newSocket();
    if (fd < 0)
        return {Outcome::Failed, osError("socket")};
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    // The running copy may be starting and not listen yet, or have a full
    // queue of starts.
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) // NOLINT
            break;
        const bool later = errno == ENOENT || errno == ECONNREFUSED || errno == EAGAIN;
        if ((!later && errno != EINTR) || deadline.hasExpired())
            return {Outcome::Failed,
                    QStringLiteral("the running copy does not listen: %1").arg(osError("connect"))};
        if (later)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (::send(fd, kShow, sizeof kShow - 1, MSG_NOSIGNAL) != ssize_t(sizeof kShow - 1))
        return {Outcome::Failed, QStringLiteral("the running copy did not answer: %1").arg(osError("send"))};
    QByteArray reply;
    while (!reply.contains('\n') && awaitReady(fd, POLLIN, deadline)) {
        char chunk[kLineLimit];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
            break;
        if (got > 0)
            reply.append(chunk, int(got));
    }
    if (reply == kShown)
        return {Outcome::Handed, {}};
    return {Outcome::Failed, QStringLiteral("the running copy did not answer")};
}

} // namespace platform::session
