/*
 * Runs the connection and its notification watcher against a real PostgreSQL server, which is set
 * up once and shared by the tests. Tests that need the server open their own connections to it
 * through one helper, while those about passwords, unreadable settings and a connection never
 * opened work without it. Failures are expected as returned values with a number and a
 * description, and the tests check both. Notifications and the loss of the server come as signals,
 * so a spy has to be in place before the event is caused and the event loop must run for it to
 * arrive.
 */
#include "platform/pgsql/Connection.h"
#include "platform/pgsql/NotificationWatcher.h"
#include "tests/support/PgCluster.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using platform::pgsql::Connection;
using platform::pgsql::NotificationWatcher;
namespace errc = platform::pgsql::errc;

namespace {
// The connection to the test's server; the test fails where it cannot be had.
Connection connected(const QString& server) {
    platform::com::Result<Connection> opened = Connection::open(server);
    if (!opened) {
        qWarning("cannot connect: %s", qPrintable(opened.error().description));
        // An unopened connection stands for the failure: the isOpen check in a caller then fails,
        // and the reason is already in the log.
        return {};
    }
    return std::move(opened).value();
}
} // namespace

// Slots run in the order they are declared, and they share the cluster and its reader role, so a
// test that changes the server has to put it back.
class PgConnectionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Made here and not in a constructor, so that a failed start can be reported as a failed
        // check with the cluster's own words.
        cluster_ = std::make_unique<belvor::test::PgCluster>();
        QVERIFY2(cluster_->error().isEmpty(), qPrintable(cluster_->error()));
        // A role that may read but not create in the superuser's schema.
        QVERIFY2(cluster_->sql(QStringLiteral("CREATE ROLE reader LOGIN")), qPrintable(cluster_->error()));
    }

    // Takes the server down after the last test, before the test object itself goes. Resetting an
    // empty pointer does nothing.
    void cleanupTestCase() { cluster_.reset(); }

    // Values go as parameters, never into the statement: a value that
    // looks like SQL comes back as it went.
    void valuesTravelAsParameters() {
        Connection c = connected(cluster_->server());
        QVERIFY(c.isOpen());
        // The quote and bracket would end a literal if the text were pasted into the statement,
        // and the Arabic digits show that text beyond ASCII survives both ways.
        const QString tricky = QStringLiteral("'); DROP TABLE x; -- ١٢:٣٠");
        // Parameters go and results come back as text, and the casts tell the server the types:
        // "41" is read as an int, 1 is added, and "42" returns.
        const auto o = c.exec(QStringLiteral("SELECT $1::text, $2::int + 1"), {tricky, QStringLiteral("41")});
        // The message may be built even when the check passes, so error() is asked for only when
        // there is one.
        QVERIFY2(o.ok(), qPrintable(o.ok() ? QString() : o.error().description));
        QCOMPARE(*o, (QList<QStringList>{{tricky, QStringLiteral("42")}}));
    }

    void namesAreQuotedAsIdentifiers() {
        Connection c = connected(cluster_->server());
        // A name of digits only is no valid identifier without quotes, and a quote inside a name
        // is doubled: a"b becomes "a""b" with its outer quotes.
        QCOMPARE(c.identifier(QStringLiteral("16")), QStringLiteral("\"16\""));
        QCOMPARE(c.identifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
        // The server itself has to accept the quoted names. Both go into one arg call, so a
        // percent sign and digit in the first name would not be taken for the place of the second.
        // A temporary table ends with its session and leaves nothing for other tests.
        QVERIFY(c.exec(QStringLiteral("CREATE TEMP TABLE %1 (%2 text)")
                           .arg(c.identifier(QStringLiteral("t\"x")), c.identifier(QStringLiteral("1"))))
                    .ok());
    }

    // A failed statement is a value with the server's words and the number
    // the program tells apart; the connection goes on.
    void errorsAreValues_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("said");
        QTest::newRow("refused") << QStringLiteral("postgres") << QStringLiteral("SELEKT 1")
                                 << errc::StatementFailed << QStringLiteral("SELEKT");
        // Needs the role made in initTestCase. The statement is correct SQL, so only the missing
        // right can make it fail, and that must give a number other than the one for a plain
        // failure.
        QTest::newRow("no right") << QStringLiteral("reader") << QStringLiteral("CREATE TABLE t (x text)")
                                  << errc::NoRight << QStringLiteral("permission denied");
    }
    void errorsAreValues() {
        QFETCH(QString, role);
        QFETCH(QString, sql);
        QFETCH(int, number);
        QFETCH(QString, said);
        Connection c = connected(cluster_->server(role));
        QVERIFY(c.isOpen());
        const auto o = c.exec(sql);
        QVERIFY(!o.ok());
        QCOMPARE(o.error().number, number);
        QVERIFY2(o.error().description.contains(said), qPrintable(o.error().description));
        // The same connection is used again, to show that the failed statement did not close it or
        // leave it stuck.
        QVERIFY(c.exec(QStringLiteral("SELECT 1")).ok());
    }

    // A statement on a connection that was never opened fails as a value.
    void aClosedConnectionSaysSo() {
        Connection c;
        const auto o = c.exec(QStringLiteral("SELECT 1"));
        QVERIFY(!o.ok());
        // Never opened and opened but lost have different numbers: this one is NotConnected, while
        // a server that went away gives ConnectionLost.
        QCOMPARE(o.error().number, errc::NotConnected);
    }

    // No message ever repeats a password, whether libpq could read the
    // setting or not.
    void passwordsAreNeverRepeated_data() {
        QTest::addColumn<QString>("server");
        // The rows fail at different points: a readable setting whose socket directory does not
        // exist, the same as a URI, a quote that is never closed so that parsing fails, and a
        // secret under a key other than password.
        QTest::addRow("no such socket") << QStringLiteral("host=/nonexistent password=sekret99 user=x");
        QTest::addRow("uri") << QStringLiteral("postgresql://x:sekret99@/db?host=/nonexistent");
        QTest::addRow("unreadable") << QStringLiteral("password='sekret99 host");
        QTest::addRow("client key's") << QStringLiteral("host=/nonexistent sslpassword=sekret99 user=x");
    }

    void passwordsAreNeverRepeated() {
        QFETCH(QString, server);
        const auto opened = Connection::open(server);
        QVERIFY(!opened.ok());
        QCOMPARE(opened.error().number, errc::CannotConnect);
        QVERIFY(!opened.error().description.isEmpty());
        const platform::com::Status checked = platform::pgsql::checkServer(server);
        // Three texts could leak the setting: the error from opening, the description of the
        // server, and the error from checking. A setting that checkServer accepts has no error, so
        // an empty string takes its place.
        for (const QString& said : {opened.error().description, platform::pgsql::describeServer(server),
                                    checked.ok() ? QString() : checked.error().description})
            QVERIFY2(!said.contains(QStringLiteral("sekret99")), qPrintable(said));
    }

    void settingsLibpqCannotReadAreTold_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("readable");
        QTest::addRow("key value") << QStringLiteral("host=/run/x dbname=school") << true;
        // Only the form of the setting is judged: neither the service nor the hosts in these rows
        // have to exist.
        QTest::addRow("service") << QStringLiteral("service=belvor") << true;
        QTest::addRow("uri") << QStringLiteral("postgresql://bells@server.school/belvor?sslmode=verify-full")
                             << true;
        QTest::addRow("bare word") << QStringLiteral("school") << false;
        QTest::addRow("unknown key") << QStringLiteral("hots=server") << false;
        // Refused here although libpq would take an empty string as a request for its defaults.
        QTest::addRow("empty") << QString() << false;
    }

    void settingsLibpqCannotReadAreTold() {
        QFETCH(QString, server);
        QFETCH(bool, readable);
        const platform::com::Status checked = platform::pgsql::checkServer(server);
        QCOMPARE(checked.ok(), readable);
        if (!readable) {
            QCOMPARE(checked.number(), errc::BadServerSetting);
            QVERIFY(!checked.error().description.isEmpty());
        }
    }

    // A notification from one connection reaches the watcher of another
    // through the event loop, with the sender's server process.
    void notificationsArriveThroughTheEventLoop() {
        Connection listener = connected(cluster_->server());
        Connection sender = connected(cluster_->server());
        // The server delivers a notification only to sessions already listening when it is sent,
        // so LISTEN has to be done before the sender speaks.
        QVERIFY(listener.exec(QStringLiteral("LISTEN belvor_test")).ok());
        // Declared after the connection it watches, so it is destroyed before it.
        NotificationWatcher watcher(listener);
        QSignalSpy spy(&watcher, &NotificationWatcher::notified);
        // The NOTIFY statement takes no parameters, but the function pg_notify does, so channel
        // and payload can travel as values. Outside a transaction the notification goes out as
        // soon as the statement ends.
        QVERIFY(sender
                    .exec(QStringLiteral("SELECT pg_notify($1, $2)"),
                          {QStringLiteral("belvor_test"), QStringLiteral("db_5_minot 3")})
                    .ok());
        // Runs the event loop until the signal comes, and gives false after five seconds without
        // one.
        QVERIFY(spy.wait(5000));
        const auto n = spy.at(0).at(0).value<platform::pgsql::Notification>();
        QCOMPARE(n.channel, QStringLiteral("belvor_test"));
        QCOMPARE(n.payload, QStringLiteral("db_5_minot 3"));
        QCOMPARE(n.senderPid, sender.serverPid());
        // Makes sure the number compared above really tells the two sessions apart.
        QVERIFY(n.senderPid != listener.serverPid());
    }

    // The server going away is told once, and the connection is closed.
    void aLostServerIsTold() {
        Connection c = connected(cluster_->server());
        NotificationWatcher watcher(c);
        QSignalSpy lost(&watcher, &NotificationWatcher::lost);
        // No statement is running on the connection, so the watcher has to notice the loss by
        // itself.
        QVERIFY(cluster_->stop());
        QVERIFY(lost.wait(5000));
        // Checked before the next statement, so the connection was closed by the loss and not by a
        // failed exec.
        QVERIFY(!c.isOpen());
        const auto o = c.exec(QStringLiteral("SELECT 1"));
        QVERIFY(!o.ok());
        QCOMPARE(o.error().number, errc::ConnectionLost);
        // The shared server is brought back for whatever runs after this test.
        QVERIFY2(cluster_->start(), qPrintable(cluster_->error()));
        // Counted last, so that neither the failed statement nor the restart may have told the
        // loss a second time.
        QCOMPARE(lost.size(), 1);
    }

private:
    // Empty until initTestCase has run; the tests that use it rely on that order.
    std::unique_ptr<belvor::test::PgCluster> cluster_;
};

// No display is needed, but the watcher's signals need the event loop of a core application.
QTEST_GUILESS_MAIN(PgConnectionTest)
#include "test_pg_connection.moc"
