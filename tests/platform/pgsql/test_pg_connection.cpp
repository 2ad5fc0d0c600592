#include "platform/pgsql/Connection.h"
#include "platform/pgsql/NotificationWatcher.h"
#include "tests/support/PgCluster.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using platform::pgsql::Connection;
using platform::pgsql::NotificationWatcher;

class PgConnectionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        cluster_ = std::make_unique<belvor::test::PgCluster>();
        QVERIFY2(cluster_->error().isEmpty(), qPrintable(cluster_->error()));
    }

    void cleanupTestCase() { cluster_.reset(); }

    // Values go as parameters, never into the statement: a value that
    // looks like SQL comes back as it went.
    void valuesTravelAsParameters() {
        QString error;
        Connection c = Connection::open(cluster_->server(), &error);
        QVERIFY2(c.isOpen(), qPrintable(error));
        const QString tricky = QStringLiteral("'); DROP TABLE x; -- ١٢:٣٠");
        const auto o = c.exec(QStringLiteral("SELECT $1::text, $2::int + 1"), {tricky, QStringLiteral("41")});
        QVERIFY2(o.ok(), qPrintable(o.error));
        QCOMPARE(o.rows, (QList<QStringList>{{tricky, QStringLiteral("42")}}));
    }

    void namesAreQuotedAsIdentifiers() {
        QString error;
        Connection c = Connection::open(cluster_->server(), &error);
        QCOMPARE(c.identifier(QStringLiteral("16")), QStringLiteral("\"16\""));
        QCOMPARE(c.identifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
        QVERIFY(c.exec(QStringLiteral("CREATE TEMP TABLE %1 (%2 text)")
                           .arg(c.identifier(QStringLiteral("t\"x")), c.identifier(QStringLiteral("1"))))
                    .ok());
    }

    // A failed statement is a value with the server's words and SQLSTATE.
    void errorsAreValues() {
        QString error;
        Connection c = Connection::open(cluster_->server(), &error);
        const auto o = c.exec(QStringLiteral("SELEKT 1"));
        QVERIFY(!o.ok());
        QCOMPARE(o.sqlState, QStringLiteral("42601"));
        QVERIFY(o.error.contains(QStringLiteral("SELEKT")));
        QVERIFY(c.exec(QStringLiteral("SELECT 1")).ok()); // the connection goes on
    }

    // No message ever repeats a password, whether libpq could read the
    // setting or not.
    void passwordsAreNeverRepeated_data() {
        QTest::addColumn<QString>("server");
        QTest::addRow("no such socket") << QStringLiteral("host=/nonexistent password=sekret99 user=x");
        QTest::addRow("uri") << QStringLiteral("postgresql://x:sekret99@/db?host=/nonexistent");
        QTest::addRow("unreadable") << QStringLiteral("password='sekret99 host");
        QTest::addRow("client key's") << QStringLiteral("host=/nonexistent sslpassword=sekret99 user=x");
    }

    void passwordsAreNeverRepeated() {
        QFETCH(QString, server);
        QString error;
        Connection c = Connection::open(server, &error);
        QVERIFY(!c.isOpen());
        QVERIFY(!error.isEmpty());
        for (const QString& said :
             {error, platform::pgsql::describeServer(server), platform::pgsql::checkServer(server)})
            QVERIFY2(!said.contains(QStringLiteral("sekret99")), qPrintable(said));
    }

    void settingsLibpqCannotReadAreTold_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("readable");
        QTest::addRow("key value") << QStringLiteral("host=/run/x dbname=school") << true;
        QTest::addRow("service") << QStringLiteral("service=belvor") << true;
        QTest::addRow("uri") << QStringLiteral("postgresql://bells@server.school/belvor?sslmode=verify-full")
                             << true;
        QTest::addRow("bare word") << QStringLiteral("school") << false;
        QTest::addRow("unknown key") << QStringLiteral("hots=server") << false;
        QTest::addRow("empty") << QString() << false;
    }

    void settingsLibpqCannotReadAreTold() {
        QFETCH(QString, server);
        QFETCH(bool, readable);
        QCOMPARE(platform::pgsql::checkServer(server).isEmpty(), readable);
    }

    // A notification from one connection reaches the watcher of another
    // through the event loop, with the sender's server process.
    void notificationsArriveThroughTheEventLoop() {
        QString error;
        Connection listener = Connection::open(cluster_->server(), &error);
        Connection sender = Connection::open(cluster_->server(), &error);
        QVERIFY(listener.exec(QStringLiteral("LISTEN belvor_test")).ok());
        NotificationWatcher watcher(listener);
        QSignalSpy spy(&watcher, &NotificationWatcher::notified);
        QVERIFY(sender
                    .exec(QStringLiteral("SELECT pg_notify($1, $2)"),
                          {QStringLiteral("belvor_test"), QStringLiteral("db_5_minot 3")})
                    .ok());
        QVERIFY(spy.wait(5000));
        const auto n = spy.at(0).at(0).value<platform::pgsql::Notification>();
        QCOMPARE(n.channel, QStringLiteral("belvor_test"));
        QCOMPARE(n.payload, QStringLiteral("db_5_minot 3"));
        QCOMPARE(n.senderPid, sender.serverPid());
        QVERIFY(n.senderPid != listener.serverPid());
    }

    // The server going away is told once, and the connection is closed.
    void aLostServerIsTold() {
        QString error;
        Connection c = Connection::open(cluster_->server(), &error);
        NotificationWatcher watcher(c);
        QSignalSpy lost(&watcher, &NotificationWatcher::lost);
        QVERIFY(cluster_->stop());
        QVERIFY(lost.wait(5000));
        QVERIFY(!c.isOpen());
        QVERIFY(!c.exec(QStringLiteral("SELECT 1")).ok());
        QVERIFY2(cluster_->start(), qPrintable(cluster_->error()));
        QCOMPARE(lost.size(), 1);
    }

private:
    std::unique_ptr<belvor::test::PgCluster> cluster_;
};

QTEST_GUILESS_MAIN(PgConnectionTest)
#include "test_pg_connection.moc"
