#include "platform/pgsql/Connection.h"

#include <libpq-fe.h>

#include <string_view>
#include <vector>

namespace platform::pgsql {

struct Connection::Handle {
    PGconn* conn = nullptr;
    ~Handle() {
        if (conn)
            PQfinish(conn);
    }
};

namespace {
// libpq's messages span lines; a message here is one line.
QString fromLibpq(const char* text) {
    return QString::fromUtf8(text).simplified();
}

// The server's notices (a table that is already there) are not errors, and
// the program's standard error is not theirs.
void ignoreNotice(void*, const char*) {}

// libpq's words about a string that holds a password may quote part of it.
bool mentionsPassword(const QString& server) {
    return server.contains(QStringLiteral("password"), Qt::CaseInsensitive) ||
           server.contains(QLatin1Char('@'));
}
} // namespace

Connection::Connection() = default;
Connection::~Connection() = default;
Connection::Connection(Connection&& other) noexcept = default;
Connection& Connection::operator=(Connection&& other) noexcept = default;

Connection Connection::open(const QString& server, QString* error) {
    Connection connection;
    const QByteArray given = server.toUtf8();
    // The server's own settings come last and so override these defaults: a
    // school that names a timeout keeps it. Keepalives find a vanished
    // server in seconds rather than hours.
    const char* const keys[] = {
        "fallback_application_name", "connect_timeout", "keepalives_idle", "keepalives_interval",
        "keepalives_count",          "client_encoding", "dbname",          nullptr};
    const char* const values[] = {"belvor", "5", "10", "5", "3", "UTF8", given.constData(), nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 1);
    if (!conn) {
        if (error)
            *error = QStringLiteral("out of memory");
        return connection;
    }
    connection.handle_ = std::make_unique<Handle>();
    connection.handle_->conn = conn;
    PQsetNoticeProcessor(conn, ignoreNotice, nullptr);
    if (PQstatus(conn) != CONNECTION_OK) {
        if (error)
            *error = fromLibpq(PQerrorMessage(conn));
        connection.close();
        return connection;
    }
    if (error)
        error->clear();
    return connection;
}

bool Connection::isOpen() const {
    return handle_ && handle_->conn && PQstatus(handle_->conn) == CONNECTION_OK;
}

void Connection::close() {
    handle_.reset();
}

Outcome Connection::exec(const QString& sql, const QStringList& params) {
    Outcome outcome;
    if (!handle_ || !handle_->conn) {
        outcome.error = QStringLiteral("not connected");
        return outcome;
    }
    std::vector<QByteArray> bytes;
    bytes.reserve(size_t(params.size()));
    std::vector<const char*> pointers;
    for (const QString& p : params) {
        bytes.push_back(p.toUtf8());
        pointers.push_back(bytes.back().constData());
    }
    PGresult* result = PQexecParams(handle_->conn, sql.toUtf8().constData(), int(pointers.size()), nullptr,
                                    pointers.data(), nullptr, nullptr, 0);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        const int rows = PQntuples(result);
        const int columns = PQnfields(result);
        for (int r = 0; r < rows; ++r) {
            QStringList row;
            for (int c = 0; c < columns; ++c)
                row.append(QString::fromUtf8(PQgetvalue(result, r, c), PQgetlength(result, r, c)));
            outcome.rows.append(row);
        }
    } else {
        outcome.error = result ? fromLibpq(PQresultErrorMessage(result)) : QString();
        if (outcome.error.isEmpty())
            outcome.error = lastError();
        if (outcome.error.isEmpty())
            outcome.error = QStringLiteral("the statement failed");
        if (result)
            outcome.sqlState = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    }
    PQclear(result);
    return outcome;
}

QString Connection::identifier(const QString& name) const {
    if (!handle_ || !handle_->conn)
        return {};
    const QByteArray bytes = name.toUtf8();
    char* quoted = PQescapeIdentifier(handle_->conn, bytes.constData(), size_t(bytes.size()));
    if (!quoted)
        return {};
    const QString text = QString::fromUtf8(quoted);
    PQfreemem(quoted);
    return text;
}

int Connection::socket() const {
    return handle_ && handle_->conn ? PQsocket(handle_->conn) : -1;
}

bool Connection::readInput() {
    if (!handle_ || !handle_->conn)
        return false;
    return PQconsumeInput(handle_->conn) == 1 && PQstatus(handle_->conn) == CONNECTION_OK;
}

QList<Notification> Connection::takeNotifications() {
    QList<Notification> found;
    if (!handle_ || !handle_->conn)
        return found;
    while (PGnotify* n = PQnotifies(handle_->conn)) {
        found.append({QString::fromUtf8(n->relname), QString::fromUtf8(n->extra), n->be_pid});
        PQfreemem(n);
    }
    return found;
}

int Connection::serverPid() const {
    return handle_ && handle_->conn ? PQbackendPID(handle_->conn) : 0;
}

QString Connection::lastError() const {
    return handle_ && handle_->conn ? fromLibpq(PQerrorMessage(handle_->conn)) : QString();
}

QString checkServer(const QString& server) {
    if (server.trimmed().isEmpty())
        return QStringLiteral("names no server");
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(server.toUtf8().constData(), &error);
    if (options) {
        PQconninfoFree(options);
        return {};
    }
    QString why = error ? fromLibpq(error) : QStringLiteral("out of memory");
    if (error)
        PQfreemem(error);
    if (mentionsPassword(server))
        why = QStringLiteral("libpq cannot read it");
    return QStringLiteral("is not a libpq connection string or URI (%1)").arg(why);
}

QString describeServer(const QString& server) {
    PQconninfoOption* options = PQconninfoParse(server.toUtf8().constData(), nullptr);
    if (!options)
        return QStringLiteral("(unreadable server setting)");
    QStringList parts;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        // "password" and "sslpassword" (the client key's) alike.
        if (!o->val || std::string_view(o->keyword).find("password") != std::string_view::npos)
            continue;
        parts.append(QStringLiteral("%1=%2").arg(QString::fromUtf8(o->keyword), QString::fromUtf8(o->val)));
    }
    PQconninfoFree(options);
    return parts.join(QLatin1Char(' '));
}

} // namespace platform::pgsql
