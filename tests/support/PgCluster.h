#pragma once

#include <QString>
#include <QTemporaryDir>

namespace belvor::test {

// A private PostgreSQL server for one test: a cluster made with initdb in a
// temporary folder, listening only on a socket in that folder, with trust
// for every role on it. Run as an unprivileged user when the test runs as
// root (initdb refuses root). Stopped and removed by the destructor.
class PgCluster {
public:
    PgCluster();
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    // Empty when the server runs; else what went wrong.
    QString error() const { return error_; }
    // A libpq connection string that reaches it as `role`.
    QString server(const QString& role = QStringLiteral("postgres")) const;
    bool stop();
    bool start();
    // Runs SQL as the superuser through psql; false, with error(), on failure.
    bool sql(const QString& statements);

private:
    bool run(const QString& program, const QStringList& arguments);

    QTemporaryDir dir_;
    QString error_;
    bool asNobody_ = false;
    bool running_ = false;
};

} // namespace belvor::test
