/*
 * Drives PostgreSQL's command-line tools as child processes to create, start, query and stop a
 * throwaway cluster. The constructor prepares the folder, runs initdb and then start(), giving up
 * at the first failure. Every tool goes through run(), which blocks until it ends and keeps the
 * reason for a failure in error_.
 */
#include "tests/support/PgCluster.h"

#include <QFileInfo>
#include <QProcess>

namespace belvor::test {

namespace {
const QString kBin = QStringLiteral("/usr/lib/postgresql/15/bin/");
}

PgCluster::PgCluster() : dir_(QStringLiteral("/tmp/belvor-pg-XXXXXX")) {
    // /proc/self belongs to the process's effective user, so owner 0 means root.
    asNobody_ = QFileInfo(QStringLiteral("/proc/self")).ownerId() == 0;
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    // Must come before initdb, which as nobody has to create data inside a folder that
    // QTemporaryDir opened to its creator alone.
    if (asNobody_ && !run(QStringLiteral("chown"), {QStringLiteral("nobody"), dir_.path()}))
        return;
    if (!run(kBin + QStringLiteral("initdb"),
             {QStringLiteral("-D"), dir_.filePath(QStringLiteral("data")), QStringLiteral("-A"),
              QStringLiteral("trust"), QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-E"),
              QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync")}))
        return;
    start();
}

// The server stops first because dir_, destroyed after this body, removes the files it uses.
PgCluster::~PgCluster() {
    if (running_)
        stop();
}

QString PgCluster::server(const QString& role) const {
    return QStringLiteral("host=%1 user=%2 dbname=postgres").arg(dir_.path(), role);
}

bool PgCluster::start() {
    // With -w, pg_ctl waits until the server is ready, so sql() can follow at once. The socket
    // folder given by -k is the host that server() names.
    running_ =
        run(kBin + QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), dir_.filePath(QStringLiteral("data")), QStringLiteral("-l"),
             dir_.filePath(QStringLiteral("log")), QStringLiteral("-w"), QStringLiteral("-o"),
             QStringLiteral("-k %1 -c listen_addresses='' -F").arg(dir_.path()), QStringLiteral("start")});
    return running_;
}

bool PgCluster::stop() {
    const bool stopped =
        run(kBin + QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), dir_.filePath(QStringLiteral("data")), QStringLiteral("-m"),
             QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
    // A failed stop leaves a running server marked as running, so the destructor tries again.
    running_ = running_ && !stopped;
    return stopped;
}

bool PgCluster::sql(const QString& statements) {
    return run(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                                        QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), server(),
                                        QStringLiteral("-c"), statements});
}

bool PgCluster::run(const QString& program, const QStringList& arguments) {
    QProcess process;
    // Only the server's own tools need to run as the cluster's owner.
    const bool owned = asNobody_ && program.startsWith(kBin);
    if (owned)
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("nobody"),
                                                             QStringLiteral("--"), program} +
                                                     arguments);
    else
        process.start(program, arguments);
    // False covers both a program that never started and one still busy after 60 seconds, which
    // QProcess's destructor then kills.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        error_ =
            QStringLiteral("%1 failed: %2%3")
                .arg(program, QString::fromLocal8Bit(process.readAllStandardError()), process.errorString());
        return false;
    }
    return true;
}

} // namespace belvor::test
