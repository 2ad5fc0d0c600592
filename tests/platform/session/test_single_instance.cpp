// One running copy per user session: a later start reaches the running copy,
// whether that runs in this process or another, and hands over its request;
// a killed copy leaves nothing that keeps the next from starting; without a
// private folder nothing is shared; a flood of connections that say nothing
// costs the running copy a few descriptors, and running out of them does not
// make it spin.
#include "platform/session/SingleInstance.h"
#include "tests/support/ScopedSeam.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using platform::session::SingleInstance;
using Outcome = SingleInstance::Outcome;

Q_DECLARE_METATYPE(Outcome)

namespace {
const QString kName = QStringLiteral("peer");

// Another copy of the program in a process of its own (instance_peer).
class Peer {
public:
    explicit Peer(const QString& folder, const QStringList& request = {}) {
        process_.start(qEnvironmentVariable("BELVOR_BIN_DIR") + QStringLiteral("/instance_peer"),
                       QStringList{folder} + request);
    }
    ~Peer() {
        process_.kill();
        process_.waitForFinished();
    }
    // The next line it prints, the event loop running meanwhile.
    QByteArray line() {
        QSignalSpy output(&process_, &QProcess::readyReadStandardOutput);
        while (!process_.canReadLine())
            if (!output.wait(10000))
                return {};
        return process_.readLine().trimmed();
    }
    // The outcome of its claim; its detail goes to `detail`.
    QByteArray claimed(QByteArray* detail = nullptr) {
        const QByteArray outcome = line();
        const QByteArray words = line();
        if (detail)
            *detail = words;
        return outcome;
    }
    // Ends it as a crash would: no destructor runs, its files stay.
    void kill() {
        process_.kill();
        process_.waitForFinished();
    }
    QProcess process_;
};
// A client of the socket that is not a copy of the program: it connects and
// sends what it is given, or nothing.
class RawClient {
public:
    explicit RawClient(const QString& folder) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(folder + QStringLiteral("/peer.socket"));
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        // A full queue refuses at once (EAGAIN): that start is not heard.
        connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<const sockaddr*>(&address),
                                           sizeof address) == 0; // NOLINT
    }
    ~RawClient() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }
    bool send(const QByteArray& bytes) const {
        return ::send(fd_, bytes.constData(), size_t(bytes.size()), 0) == bytes.size();
    }
    // What came back, once the other side closed (the event loop runs meanwhile).
    QByteArray answer() const {
        QByteArray got;
        for (int round = 0; round < 500; ++round) {
            char chunk[256];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n == 0)
                return got;
            if (n > 0)
                got.append(chunk, qsizetype(n));
            else
                QTest::qWait(10);
        }
        return "(still open)";
    }

private:
    int fd_;
    bool connected_ = false;
};

// The descriptors this process holds.
int openDescriptors() {
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

void letEventsRun(int rounds) {
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents();
}
} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void laterStartInAnotherProcessIsHandedOver() {
        QTemporaryDir folder;
        SingleInstance first(folder.path(), kName);
        QSignalSpy shows(&first, &SingleInstance::showRequested);
        QCOMPARE(first.claim().outcome, Outcome::First);

        Peer second(folder.path());
        QCOMPARE(second.claimed(), QByteArray("handed"));
        QSignalSpy ended(&second.process_, &QProcess::finished);
        QVERIFY(ended.count() > 0 || ended.wait(10000));
        QCOMPARE(second.process_.exitCode(), 0);
        QCOMPARE(shows.count(), 1);
    }

    void killedCopyLeavesNothingInTheWay() {
        QTemporaryDir folder;
        Peer running(folder.path());
        QCOMPARE(running.claimed(), QByteArray("first"));
        {
            SingleInstance later(folder.path(), kName);
            QCOMPARE(later.claim().outcome, Outcome::Handed);
            QCOMPARE(running.line(), QByteArray("shown"));
        }
        running.kill();
        QVERIFY(QFile::exists(folder.filePath(kName + ".socket")));
        QVERIFY(QFile::exists(folder.filePath(kName + ".lock")));

        SingleInstance next(folder.path(), kName);
        QCOMPARE(next.claim().outcome, Outcome::First);
        QSignalSpy shows(&next, &SingleInstance::showRequested);
        Peer after(folder.path());
        QCOMPARE(after.claimed(), QByteArray("handed"));
        QTRY_COMPARE(shows.count(), 1);
    }

    // A copy that holds the place but cannot answer (here it is this very
    // thread, busy in the second claim) fails the later start; once it is
    // gone the place is free again.
    void copyThatDoesNotAnswer() {
        QTemporaryDir folder;
        auto hung = std::make_unique<SingleInstance>(folder.path(), kName);
        QCOMPARE(hung->claim().outcome, Outcome::First);
        SingleInstance later(folder.path(), kName);
        const auto claim = later.claim(std::chrono::milliseconds(100));
        QCOMPARE(claim.outcome, Outcome::Failed);
        QVERIFY(!claim.detail.isEmpty());
        hung.reset();
        QCOMPARE(SingleInstance(folder.path(), kName).claim().outcome, Outcome::First);
    }

    // A later start's request (its command line) reaches the running copy
    // word for word, and its answer comes back: carried out or not, and why.
    void requestIsAnswered_data() {
        QTest::addColumn<QStringList>("request");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("words");
        QTest::newRow("carried out") << QStringList{"--ok", "two words", "جرس", ""} << Outcome::Handed
                                     << QStringLiteral("did --ok two words جرس ");
        QTest::newRow("refused") << QStringList{"--arm", "with-five-minutes"} << Outcome::Refused
                                 << QStringLiteral("would not do --arm with-five-minutes");
    }
    void requestIsAnswered() {
        QFETCH(QStringList, request);
        QFETCH(Outcome, outcome);
        QFETCH(QString, words);
        QTemporaryDir folder;
        Peer running(folder.path());
        QCOMPARE(running.claimed(), QByteArray("first"));
        const auto claim = SingleInstance(folder.path(), kName).claim(std::chrono::seconds(10), request);
        QCOMPARE(claim.outcome, outcome);
        QCOMPARE(claim.detail, words);
        QCOMPARE(QString::fromUtf8(running.line()),
                 QStringLiteral("asked ") + request.join(QLatin1Char('|')));
    }

    // A copy that takes no requests says so, and does not show itself.
    void requestWithNoOneToAnswerIsRefused() {
        QTemporaryDir folder;
        SingleInstance first(folder.path(), kName);
        QSignalSpy shows(&first, &SingleInstance::showRequested);
        QCOMPARE(first.claim().outcome, Outcome::First);
        Peer later(folder.path(), {QStringLiteral("--arm"), QStringLiteral("x")});
        QByteArray detail;
        QCOMPARE(later.claimed(&detail), QByteArray("refused"));
        QVERIFY(!detail.isEmpty());
        QCOMPARE(shows.count(), 0);
    }

    // What cannot be handed over whole is refused by the later start itself.
    void requestTooBigIsRefusedBeforeItIsSent_data() {
        QTest::addColumn<QStringList>("request");
        QTest::newRow("too long") << QStringList{QString(SingleInstance::kRequestBytes, QLatin1Char('a'))};
        QTest::newRow("too many words")
            << QStringList(SingleInstance::kRequestWords + 1, QStringLiteral("a"));
    }
    void requestTooBigIsRefusedBeforeItIsSent() {
        QFETCH(QStringList, request);
        QTemporaryDir folder;
        SingleInstance first(folder.path(), kName);
        QCOMPARE(first.claim().outcome, Outcome::First);
        bool asked = false;
        first.answerRequestsWith([&asked](const QStringList&) {
            asked = true;
            return SingleInstance::Answer{true, {}};
        });
        const auto claim =
            SingleInstance(folder.path(), kName).claim(std::chrono::milliseconds(200), request);
        QCOMPARE(claim.outcome, Outcome::Refused);
        QVERIFY(!asked);
    }

    // A line that is no request of ours is answered with nothing, a request
    // that is not UTF-8 with a refusal; neither reaches the answerer.
    void strangeLines_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("answerStart");
        QTest::newRow("not ours") << QByteArray("hello\n") << QByteArray();
        QTest::newRow("not UTF-8") << QByteArray("start %FF%FE\n") << QByteArray("refused ");
        QTest::newRow("too long") << QByteArray(4000, 'a') << QByteArray();
    }
    void strangeLines() {
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, answerStart);
        QTemporaryDir folder;
        SingleInstance first(folder.path(), kName);
        QCOMPARE(first.claim().outcome, Outcome::First);
        bool asked = false;
        first.answerRequestsWith([&asked](const QStringList&) {
            asked = true;
            return SingleInstance::Answer{true, {}};
        });
        RawClient client(folder.path());
        QVERIFY(client.connected());
        QVERIFY(client.send(sent));
        const QByteArray answer = client.answer();
        QVERIFY2(answerStart.isEmpty() ? answer.isEmpty() : answer.startsWith(answerStart),
                 answer.constData());
        QVERIFY(!asked);
    }

    // Many connections that say nothing: the running copy holds no more than
    // a few at a time, lets each go after a short while, and a real later
    // start is still heard.
    void floodOfSilentConnections() {
        QTemporaryDir folder;
        SingleInstance::Limits limits;
        limits.lineWithin = std::chrono::milliseconds(100);
        SingleInstance first(folder.path(), kName, limits);
        QSignalSpy shows(&first, &SingleInstance::showRequested);
        QCOMPARE(first.claim().outcome, Outcome::First);
        const int before = openDescriptors();
        std::vector<std::unique_ptr<RawClient>> flood;
        for (int i = 0; i < 200; ++i) {
            flood.push_back(std::make_unique<RawClient>(folder.path()));
            letEventsRun(2);
        }
        letEventsRun(100);
        // What the server holds: all that is open but the flood's own.
        const int held = openDescriptors() - before - int(flood.size());
        QVERIFY2(held <= limits.visitsAtOnce, qPrintable(QString::number(held)));

        Peer later(folder.path());
        QCOMPARE(later.claimed(), QByteArray("handed"));
        QTRY_COMPARE(shows.count(), 1);
    }

    // Out of descriptors, the running copy rests instead of trying again and
    // again for the start that waits; once descriptors are free again, that
    // start is heard.
    void outOfDescriptorsRests() {
        QTemporaryDir folder;
        SingleInstance::Limits limits;
        limits.restWhenExhausted = std::chrono::milliseconds(50);
        SingleInstance first(folder.path(), kName, limits);
        QSignalSpy shows(&first, &SingleInstance::showRequested);
        QCOMPARE(first.claim().outcome, Outcome::First);
        RawClient waiting(folder.path());
        QVERIFY(waiting.connected());
        QVERIFY(waiting.send("show\n"));

        int tries = 0;
        int exhausted = 0;
        const belvor::test::ScopedSeam spy(platform::session::setAcceptSpy, [&](int peer, int error) {
            ++tries;
            exhausted += peer < 0 && error == EMFILE;
        });
        rlimit limit{};
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &limit) == 0);
        const rlimit saved = limit;
        limit.rlim_cur = rlim_t(openDescriptors()) + 32;
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &limit) == 0);
        std::vector<int> filler;
        for (int fd = ::dup(0); fd >= 0; fd = ::dup(0))
            filler.push_back(fd);
        letEventsRun(200);
        for (int fd : filler)
            ::close(fd);
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &saved) == 0);
        QCOMPARE(exhausted, 1);
        QVERIFY2(tries <= 2, qPrintable(QString::number(tries)));

        QTRY_COMPARE(shows.count(), 1);
        QVERIFY(waiting.answer().startsWith("shown"));
    }

    // Only a folder of this user's that nobody else may enter is a meeting
    // place; anywhere else the program runs on its own.
    void folderNotPrivate_data() {
        using P = QFileDevice;
        const auto owner =
            P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ReadUser | P::WriteUser | P::ExeUser;
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QFileDevice::Permissions>("permissions");
        QTest::newRow("none") << QString() << QFileDevice::Permissions();
        QTest::newRow("relative") << QStringLiteral("run/user") << QFileDevice::Permissions();
        QTest::newRow("missing") << QStringLiteral("/missing") << QFileDevice::Permissions();
        QTest::newRow("open to the group") << QStringLiteral("/") << (owner | P::ReadGroup | P::ExeGroup);
        QTest::newRow("open to everyone") << QStringLiteral("/")
                                          << (owner | P::ReadGroup | P::WriteGroup | P::ExeGroup |
                                              P::ReadOther | P::WriteOther | P::ExeOther);
    }
    void folderNotPrivate() {
        QFETCH(QString, folder);
        QFETCH(QFileDevice::Permissions, permissions);
        QTemporaryDir base;
        if (folder.startsWith('/'))
            folder = base.path() + folder;
        if (permissions)
            QVERIFY(QFile::setPermissions(folder, permissions));
        const auto claim = SingleInstance(folder, kName).claim();
        QCOMPARE(claim.outcome, Outcome::Alone);
        QVERIFY(!claim.detail.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
