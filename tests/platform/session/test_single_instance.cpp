// One running copy per user session: a later start reaches the running copy,
// whether that runs in this process or another; a killed copy leaves nothing
// that keeps the next from starting; without a private folder nothing is
// shared.
#include "platform/session/SingleInstance.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using platform::session::SingleInstance;
using Outcome = SingleInstance::Outcome;

namespace {
const QString kName = QStringLiteral("peer");

// Another copy of the program in a process of its own (instance_peer).
class Peer {
public:
    explicit Peer(const QString& folder) {
        process_.start(qEnvironmentVariable("BELVOR_BIN_DIR") + QStringLiteral("/instance_peer"), {folder});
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
    // Ends it as a crash would: no destructor runs, its files stay.
    void kill() {
        process_.kill();
        process_.waitForFinished();
    }
    QProcess process_;
};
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
        QCOMPARE(second.line(), QByteArray("handed"));
        QSignalSpy ended(&second.process_, &QProcess::finished);
        QVERIFY(ended.count() > 0 || ended.wait(10000));
        QCOMPARE(second.process_.exitCode(), 0);
        QCOMPARE(shows.count(), 1);
    }

    void killedCopyLeavesNothingInTheWay() {
        QTemporaryDir folder;
        Peer running(folder.path());
        QCOMPARE(running.line(), QByteArray("first"));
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
        QCOMPARE(after.line(), QByteArray("handed"));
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
