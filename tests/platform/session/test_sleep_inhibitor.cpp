// The hold on sleep against a stand-in login manager on a private system bus:
// what it asks for, that letting go (or going away) closes the hold, that an
// answer let go of before it came holds nothing, and a refusal and a missing
// manager each with their number.
#include "platform/session/SleepInhibitor.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using platform::session::SleepInhibitor;
namespace errc = platform::session::errc;

class SleepInhibitorTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QProcess bus_;
    QProcess manager_;
    QString said_;

    // The stand-in's lines so far.
    QStringList lines() {
        said_ += QString::fromUtf8(manager_.readAllStandardOutput());
        return said_.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    bool saidLine(const QString& line) { return lines().contains(line); }

    void startManager(const QStringList& arguments) {
        said_.clear();
        manager_.start(qEnvironmentVariable("BELVOR_BIN_DIR") + QStringLiteral("/login1_standin"), arguments);
        QVERIFY(manager_.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(saidLine(QStringLiteral("ready")), 10000);
    }
    void stopManager() {
        if (manager_.state() == QProcess::NotRunning)
            return;
        manager_.terminate();
        QVERIFY(manager_.waitForFinished(5000));
    }

    struct Answered {
        bool came = false;
        platform::com::Status status;
    };
    static SleepInhibitor::Answer into(Answered& answered) {
        return [&answered](const platform::com::Status& status) {
            answered.came = true;
            answered.status = status;
        };
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // A private bus in place of the system bus: nothing here reaches the
        // machine's own login manager.
        const QString config = dir_.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            QStringLiteral("<busconfig><type>system</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                           "<policy context=\"default\"><allow send_destination=\"*\"/>"
                           "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>")
                .arg(dir_.path())
                .toUtf8());
        file.close();
        bus_.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                    QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        if (!bus_.waitForStarted(5000))
            QSKIP("no private bus: dbus-daemon is not installed");
        QVERIFY(bus_.waitForReadyRead(5000));
        const QByteArray address = bus_.readLine().trimmed();
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QString::fromUtf8(address));
        manager_.setProcessEnvironment(environment);
    }

    void cleanupTestCase() {
        stopManager();
        if (bus_.state() == QProcess::Running) {
            bus_.terminate();
            bus_.waitForFinished(5000);
        }
    }

    void cleanup() { stopManager(); }

    // Asked for sleep and idle, blocking, in the caller's words; released on
    // release(), and by going away.
    void holdsUntilLetGo() {
        startManager({});
        Answered answered;
        {
            SleepInhibitor hold;
            hold.take(QStringLiteral("belvor"), QStringLiteral("بيلفور: أجراس اليوم حتى 13:40"),
                      into(answered));
            QVERIFY(hold.isAsking());
            QTRY_VERIFY_WITH_TIMEOUT(answered.came, 10000);
            QVERIFY2(answered.status.ok(), qPrintable(answered.status.error().description));
            QVERIFY(hold.isHeld());
            QVERIFY(saidLine(
                QStringLiteral("inhibit\t1\tsleep:idle\tbelvor\tبيلفور: أجراس اليوم حتى 13:40\tblock")));
            QVERIFY(!saidLine(QStringLiteral("released\t1")));
            hold.release();
            QVERIFY(!hold.isHeld());
            QTRY_VERIFY_WITH_TIMEOUT(saidLine(QStringLiteral("released\t1")), 10000);

            answered = {};
            hold.take(QStringLiteral("belvor"), QStringLiteral("again"), into(answered));
            QTRY_VERIFY_WITH_TIMEOUT(answered.came && hold.isHeld(), 10000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(saidLine(QStringLiteral("released\t2")), 10000);
    }

    // Let go of before the answer came: the answer is never told, and the
    // hold it brought closes with it.
    void anAnswerLetGoOfHoldsNothing() {
        startManager({});
        Answered answered;
        SleepInhibitor hold;
        hold.take(QStringLiteral("belvor"), QStringLiteral("soon"), into(answered));
        hold.release();
        QVERIFY(!hold.isAsking());
        QTRY_VERIFY_WITH_TIMEOUT(saidLine(QStringLiteral("released\t1")), 10000);
        QVERIFY(!answered.came);
        QVERIFY(!hold.isHeld());
    }

    void refusalsAndAbsenceAreNumbered_data() {
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("number");
        QTest::newRow("refused") << true << errc::InhibitRefused;
        QTest::newRow("no login manager") << false << errc::NoLoginManager;
    }
    void refusalsAndAbsenceAreNumbered() {
        QFETCH(bool, running);
        QFETCH(int, number);
        if (running)
            startManager({QStringLiteral("--refuse")});
        Answered answered;
        SleepInhibitor hold;
        hold.take(QStringLiteral("belvor"), QStringLiteral("why"), into(answered));
        QTRY_VERIFY_WITH_TIMEOUT(answered.came, 30000);
        QVERIFY(!answered.status.ok());
        QCOMPARE(answered.status.error().number, number);
        QVERIFY(!hold.isHeld());
    }
};

QTEST_MAIN(SleepInhibitorTest)
#include "test_sleep_inhibitor.moc"
