#include "platform/session/SingleInstance.h"

#include "platform/com/Result.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace platform::session {
namespace {
// The lines of the socket's talk: a later start sends "show" or "start" and
// its words, the running copy answers "shown", or "done" or "refused" and
// its words. A word is percent-encoded UTF-8, so that no space or line end
// is in it; words are separated by one space.
constexpr char kShow[] = "show\n";
constexpr char kShown[] = "shown\n";
const QByteArray kStart = QByteArrayLiteral("start");
const QByteArray kDone = QByteArrayLiteral("done");
const QByteArray kRefused = QByteArrayLiteral("refused");
// What a peer may send before its line is judged: a request and its end.
constexpr int kLineLimit = SingleInstance::kRequestBytes + 1;

std::function<void(int, int)>& acceptSpy() {
    static std::function<void(int, int)> spy;
    return spy;
}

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

QByteArray line(const QByteArray& verb, const QStringList& words) {
    QByteArray text = verb;
    for (const QString& word : words)
        text += ' ' + word.toUtf8().toPercentEncoding();
    return text + '\n';
}

// The words after the verb of a line without its end, or nothing when one
// is not UTF-8 or there are too many.
std::optional<QStringList> wordsOf(const QByteArray& rest) {
    QStringList words;
    for (const QByteArray& encoded : rest.split(' ')) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString word = utf8(QByteArray::fromPercentEncoding(encoded));
        if (utf8.hasError() || words.size() == SingleInstance::kRequestWords)
            return std::nullopt;
        words.append(std::move(word));
    }
    return words;
}

// Splits "verb words..." into the verb and what follows it.
std::pair<QByteArray, QByteArray> verbOf(const QByteArray& text) {
    const qsizetype space = text.indexOf(' ');
    if (space < 0)
        return {text, QByteArray()};
    return {text.left(space), text.mid(space + 1)};
}

// One later start, answered once its line is in. It is the same user's own
// program, yet what it sends is bounded, and it has a short while to send it.
class Visit : public QObject {
public:
    using Reply = std::function<QByteArray(const QByteArray& line)>;

    Visit(int fd, QObject* parent, Reply reply, std::chrono::milliseconds within)
        : QObject(parent), fd_(fd), notifier_(fd, QSocketNotifier::Read, this), reply_(std::move(reply)) {
        connect(&notifier_, &QSocketNotifier::activated, this, &Visit::readSome);
        timeout_.setSingleShot(true);
        connect(&timeout_, &QTimer::timeout, this, &Visit::end);
        timeout_.start(within);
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
        char chunk[256];
        for (;;) {
            const ssize_t got = ::read(fd_, chunk, sizeof chunk);
            if (got > 0) {
                line_.append(chunk, qsizetype(got));
                if (line_.contains('\n') || line_.size() > kLineLimit)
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
        notifier_.setEnabled(false);
        timeout_.stop();
        const qsizetype lineEnd = line_.indexOf('\n');
        if (lineEnd >= 0 && lineEnd < kLineLimit) {
            const QByteArray text = reply_(line_.left(lineEnd));
            // A short reply into an empty socket buffer: the write never
            // blocks, and what does not fit is dropped.
            if (!text.isEmpty()) {
                [[maybe_unused]] const ssize_t sent =
                    ::send(fd_, text.constData(), size_t(text.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
            }
        }
        end();
    }
    void end() {
        notifier_.setEnabled(false);
        timeout_.stop();
        deleteLater();
    }

    int fd_;
    QSocketNotifier notifier_;
    QTimer timeout_;
    Reply reply_;
    QByteArray line_;
};
} // namespace

void setAcceptSpy(std::function<void(int peer, int error)> spy) {
    acceptSpy() = std::move(spy);
}

SingleInstance::SingleInstance(QString folder, QString name, QObject* parent)
    : SingleInstance(std::move(folder), std::move(name), Limits(), parent) {}

SingleInstance::SingleInstance(QString folder, QString name, Limits limits, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), name_(std::move(name)), limits_(limits) {}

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

SingleInstance::Claim SingleInstance::claim(std::chrono::milliseconds answerWithin,
                                            const QStringList& request) {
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
        return taken ? handOver(answerWithin, request) : Claim{Outcome::Alone, error};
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
    connect(incoming_, &QSocketNotifier::activated, this, &SingleInstance::acceptSome);
    rest_ = new QTimer(this);
    rest_->setSingleShot(true);
    connect(rest_, &QTimer::timeout, this, &SingleInstance::resume);
    return {Outcome::First, {}};
}

void SingleInstance::acceptSome() {
    while (visits_ < limits_.visitsAtOnce) {
        const int peer = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        const int error = peer < 0 ? errno : 0;
        if (acceptSpy())
            acceptSpy()(peer, error);
        if (peer >= 0) {
            serve(peer);
            continue;
        }
        if (error == EINTR || error == ECONNABORTED)
            continue;
        if (error == EAGAIN || error == EWOULDBLOCK)
            return;
        // Out of descriptors (EMFILE, ENFILE) or memory: the start stays in
        // the queue, and asking again at once would only wake this loop for
        // it again and again. The door opens after a rest.
        incoming_->setEnabled(false);
        rest_->start(limits_.restWhenExhausted);
        return;
    }
    // As many as are heard at once: the next ending visit opens the door.
    incoming_->setEnabled(false);
}

void SingleInstance::resume() {
    if (incoming_ && !rest_->isActive() && visits_ < limits_.visitsAtOnce)
        incoming_->setEnabled(true);
}

void SingleInstance::serve(int peer) {
    if (!sameUser(peer)) {
        ::close(peer);
        return;
    }
    ++visits_;
    auto* visit = new Visit(
        peer, this, [this](const QByteArray& text) { return reply(text); }, limits_.lineWithin);
    connect(visit, &QObject::destroyed, this, [this] {
        --visits_;
        resume();
    });
}

QByteArray SingleInstance::reply(const QByteArray& text) {
    if (text == QByteArray(kShow).chopped(1)) {
        emit showRequested();
        return kShown;
    }
    const auto [verb, rest] = verbOf(text);
    if (verb != kStart)
        return {}; // not ours: no answer
    const std::optional<QStringList> request = wordsOf(rest);
    if (!request)
        return line(kRefused, {QStringLiteral("the request is not readable")});
    if (!answerer_)
        return line(kRefused, {QStringLiteral("the running copy takes no requests")});
    const Answer answer = answerer_(*request);
    return line(answer.done ? kDone : kRefused, {answer.words});
}

SingleInstance::Claim SingleInstance::handOver(std::chrono::milliseconds answerWithin,
                                               const QStringList& request) const {
    const QByteArray sent = request.isEmpty() ? QByteArray(kShow) : line(kStart, request);
    if (sent.size() > kLineLimit || request.size() > kRequestWords)
        return {Outcome::Refused, QStringLiteral("the command line is too long to hand over")};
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
    if (::send(fd, sent.constData(), size_t(sent.size()), MSG_NOSIGNAL) != ssize_t(sent.size()))
        return {Outcome::Failed, QStringLiteral("the running copy did not answer: %1").arg(osError("send"))};
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() <= kLineLimit && awaitReady(fd, POLLIN, deadline)) {
        char chunk[256];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
            break;
        if (got > 0)
            answer.append(chunk, qsizetype(got));
    }
    if (request.isEmpty() && answer == kShown)
        return {Outcome::Handed, {}};
    if (!request.isEmpty() && answer.endsWith('\n')) {
        const auto [verb, rest] = verbOf(answer.chopped(1));
        const std::optional<QStringList> words = wordsOf(rest);
        if ((verb == kDone || verb == kRefused) && words)
            return {verb == kDone ? Outcome::Handed : Outcome::Refused, words->join(QLatin1Char(' '))};
    }
    return {Outcome::Failed, QStringLiteral("the running copy did not answer")};
}

} // namespace platform::session
