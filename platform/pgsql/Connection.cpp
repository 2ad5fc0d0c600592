/*
 * Talks to a PostgreSQL server through libpq functions bound at run time. open() loads the
 * library, connects and gives the raw connection to a Handle, which owns it from then on; the
 * members that use it answer NotConnected or an empty value when it is missing. exec() turns a
 * result into rows of text. Notifications take two steps: readInput() moves what has arrived at
 * the socket into libpq, and takeNotifications() hands over what libpq has parsed. checkServer()
 * and describeServer() only parse the setting and never connect.
 */
#include "platform/pgsql/Connection.h"

#include "platform/kernel/LateLibrary.h"

#include <libpq-fe.h>

#include <string_view>
#include <vector>

namespace platform::pgsql {

namespace {
// libpq, opened only once a server is named: a school without one never maps
// it, nor the TLS, Kerberos and LDAP libraries it links.
struct Pq {
    decltype(&PQconnectdbParams) connectdbParams;
    decltype(&PQsetNoticeProcessor) setNoticeProcessor;
    decltype(&PQstatus) status;
    decltype(&PQerrorMessage) errorMessage;
    decltype(&PQfinish) finish;
    decltype(&PQexecParams) execParams;
    decltype(&PQresultStatus) resultStatus;
    decltype(&PQntuples) ntuples;
    decltype(&PQnfields) nfields;
    decltype(&PQgetvalue) getvalue;
    decltype(&PQgetlength) getlength;
    decltype(&PQresultErrorMessage) resultErrorMessage;
    decltype(&PQresultErrorField) resultErrorField;
    decltype(&PQclear) clear;
    decltype(&PQescapeIdentifier) escapeIdentifier;
    decltype(&PQfreemem) freemem;
    decltype(&PQsocket) socket;
    decltype(&PQconsumeInput) consumeInput;
    decltype(&PQnotifies) notifies;
    decltype(&PQbackendPID) backendPID;
    decltype(&PQconninfoParse) conninfoParse;
    decltype(&PQconninfoFree) conninfoFree;
};

// The loader is made on the first call and never deleted, so a Connection destroyed late in the
// program's exit can still reach PQfinish through its Pq pointer.
com::Result<const Pq*> libpq() {
    static auto* library = new LateLibrary<Pq>("pq", 5, [](LateBinder& b, Pq& f) {
        b.bind("PQconnectdbParams", f.connectdbParams);
        b.bind("PQsetNoticeProcessor", f.setNoticeProcessor);
        b.bind("PQstatus", f.status);
        b.bind("PQerrorMessage", f.errorMessage);
        b.bind("PQfinish", f.finish);
        b.bind("PQexecParams", f.execParams);
        b.bind("PQresultStatus", f.resultStatus);
        b.bind("PQntuples", f.ntuples);
        b.bind("PQnfields", f.nfields);
        b.bind("PQgetvalue", f.getvalue);
        b.bind("PQgetlength", f.getlength);
        b.bind("PQresultErrorMessage", f.resultErrorMessage);
        b.bind("PQresultErrorField", f.resultErrorField);
        b.bind("PQclear", f.clear);
        b.bind("PQescapeIdentifier", f.escapeIdentifier);
        b.bind("PQfreemem", f.freemem);
        b.bind("PQsocket", f.socket);
        b.bind("PQconsumeInput", f.consumeInput);
        b.bind("PQnotifies", f.notifies);
        b.bind("PQbackendPID", f.backendPID);
        b.bind("PQconninfoParse", f.conninfoParse);
        b.bind("PQconninfoFree", f.conninfoFree);
    });
    const com::Result<const Pq*> pq = library->get();
    if (!pq)
        return com::Error{
            errc::NoClientLibrary,
            QStringLiteral("the PostgreSQL client library cannot be used: %1").arg(pq.error().description)};
    return pq;
}
} // namespace

// A connection exists only once libpq is open, so its calls go through `pq`.
struct Connection::Handle {
    const Pq* pq;
    PGconn* conn = nullptr;
    explicit Handle(const Pq* library) : pq(library) {}
    ~Handle() {
        if (conn)
            pq->finish(conn);
    }
    // A copy would call PQfinish twice on the same connection.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

namespace {
// libpq's messages span lines; a message here is one line.
QString fromLibpq(const char* text) {
    // Line breaks and runs of spaces become single spaces, and the ends are trimmed; a null text
    // gives an empty string.
    return QString::fromUtf8(text).simplified();
}

// The server's notices (a table that is already there) are not errors, and
// the program's standard error is not theirs.
void ignoreNotice(void*, const char*) {}

// Why a statement failed: the server's words, or libpq's about the
// connection, and the number the program tells apart.
com::Error failure(const Pq* pq, PGconn* conn, const PGresult* result) {
    // A null result, which libpq returns when it cannot send the statement or has no memory,
    // leaves only the connection's own message to go by.
    QString words = result ? fromLibpq(pq->resultErrorMessage(result)) : QString();
    if (words.isEmpty())
        words = fromLibpq(pq->errorMessage(conn));
    if (words.isEmpty())
        words = QStringLiteral("the statement failed");
    // Tested before the SQLSTATE, so that a statement that failed because the link broke counts as
    // ConnectionLost whatever code its result carries.
    if (pq->status(conn) != CONNECTION_OK)
        return {errc::ConnectionLost, words};
    // The SQLSTATEs the program answers in a way of its own; any other is a
    // plain refusal.
    const char* state = result ? pq->resultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    // 42501 is PostgreSQL's insufficient_privilege. The field is null when the error carries no
    // code, hence the test before the comparison.
    if (state && std::string_view(state) == "42501")
        return {errc::NoRight, words};
    return {errc::StatementFailed, words};
}

// libpq's words about a string that holds a password may quote part of it.
bool mentionsPassword(const QString& server) {
    // The '@' covers URIs, where a password can stand as user:secret@host without the word itself.
    // A harmless '@' hides the message too, which costs only detail.
    return server.contains(QStringLiteral("password"), Qt::CaseInsensitive) ||
           server.contains(QLatin1Char('@'));
}
} // namespace

// Defaulted here, below Handle, because deleting a Handle needs its full definition.
Connection::Connection() = default;
Connection::~Connection() = default;
Connection::Connection(Connection&& other) noexcept = default;
Connection& Connection::operator=(Connection&& other) noexcept = default;

com::Result<Connection> Connection::open(const QString& server) {
    // Kept in a named variable because values[] points into its bytes until the connect call
    // returns.
    const QByteArray given = server.toUtf8();
    // The server's own settings come last and so override these defaults: a
    // school that names a timeout keeps it. Keepalives find a vanished
    // server in seconds rather than hours.
    const char* const keys[] = {
        "fallback_application_name", "connect_timeout", "keepalives_idle", "keepalives_interval",
        "keepalives_count",          "client_encoding", "dbname",          nullptr};
    // The two arrays pair up by index and end together with a null. An idle link to a vanished
    // server is given up after about 10 + 3 × 5 = 25 seconds. UTF8 must stay in step with the
    // toUtf8() and fromUtf8() conversions used for statements and results.
    const char* const values[] = {"belvor", "5", "10", "5", "3", "UTF8", given.constData(), nullptr};
    const com::Result<const Pq*> library = libpq();
    if (!library)
        return library.error();
    const Pq* pq = *library;
    // The final 1 lets libpq expand dbname when it is a connection string or URI: "host=a
    // connect_timeout=20" waits up to 20 seconds instead of 5. A plain word is taken as the
    // database's name. The call blocks until the attempt succeeds or fails.
    PGconn* conn = pq->connectdbParams(keys, values, 1);
    if (!conn)
        return com::Error{errc::CannotConnect, QStringLiteral("out of memory")};
    // Wrapped before the status is tested: libpq wants PQfinish even for a connection that failed,
    // and the Handle's destructor sees to it on the early return.
    Connection connection;
    connection.handle_ = std::make_unique<Handle>(pq);
    connection.handle_->conn = conn;
    pq->setNoticeProcessor(conn, ignoreNotice, nullptr);
    if (pq->status(conn) != CONNECTION_OK)
        return com::Error{errc::CannotConnect, fromLibpq(pq->errorMessage(conn))};
    return connection;
}

bool Connection::isOpen() const {
    // PQstatus tells what libpq last knew and does not ask the server, so a link that died
    // unnoticed still counts as open until some call fails on it.
    return handle_ && handle_->conn && handle_->pq->status(handle_->conn) == CONNECTION_OK;
}

void Connection::close() {
    handle_.reset();
}

com::Result<Rows> Connection::exec(const QString& sql, const QStringList& params) {
    if (!handle_ || !handle_->conn)
        return com::Error{errc::NotConnected, QStringLiteral("not connected")};
    // Owns the UTF-8 text that the pointers refer to, so it must outlive the execParams call.
    std::vector<QByteArray> bytes;
    bytes.reserve(size_t(params.size()));
    std::vector<const char*> pointers;
    for (const QString& p : params) {
        bytes.push_back(p.toUtf8());
        pointers.push_back(bytes.back().constData());
    }
    // The values travel apart from the SQL, which names them $1, $2 and so on, so their content is
    // never parsed as SQL. Null types leave the server to infer them; null lengths and formats
    // mean zero-terminated text, and the last 0 asks for text results. libpq accepts one statement
    // per call here.
    PGresult* result = handle_->pq->execParams(handle_->conn, sql.toUtf8().constData(), int(pointers.size()),
                                               nullptr, pointers.data(), nullptr, nullptr, 0);
    const ExecStatusType status = result ? handle_->pq->resultStatus(result) : PGRES_FATAL_ERROR;
    // A command without rows passes and gives empty Rows. Any other status is an error, that of an
    // empty statement included.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        com::Error error = failure(handle_->pq, handle_->conn, result);
        // Cleared only after failure() has read its message and code; PQclear accepts null.
        handle_->pq->clear(result);
        return error;
    }
    Rows rows;
    const int count = handle_->pq->ntuples(result);
    const int columns = handle_->pq->nfields(result);
    for (int r = 0; r < count; ++r) {
        QStringList row;
        // An SQL NULL arrives as an empty string of length 0, so callers cannot tell it from an
        // empty text.
        for (int c = 0; c < columns; ++c)
            row.append(
                QString::fromUtf8(handle_->pq->getvalue(result, r, c), handle_->pq->getlength(result, r, c)));
        rows.append(row);
    }
    handle_->pq->clear(result);
    return rows;
}

QString Connection::identifier(const QString& name) const {
    if (!handle_ || !handle_->conn)
        return {};
    const QByteArray bytes = name.toUtf8();
    // libpq adds the outer quotes and doubles those inside: a"b becomes "a""b". It reads the name
    // in the connection's encoding, which is why a connection is needed. An empty return means
    // that quoting failed.
    char* quoted = handle_->pq->escapeIdentifier(handle_->conn, bytes.constData(), size_t(bytes.size()));
    if (!quoted)
        return {};
    const QString text = QString::fromUtf8(quoted);
    handle_->pq->freemem(quoted);
    return text;
}

// The descriptor stays libpq's: a caller may watch it but must not close it. It is -1 without a
// connection.
int Connection::socket() const {
    return handle_ && handle_->conn ? handle_->pq->socket(handle_->conn) : -1;
}

// Takes in what has arrived without waiting for more. False means that the connection is broken or
// was never there, not that nothing came.
bool Connection::readInput() {
    if (!handle_ || !handle_->conn)
        return false;
    return handle_->pq->consumeInput(handle_->conn) == 1 &&
           handle_->pq->status(handle_->conn) == CONNECTION_OK;
}

QList<Notification> Connection::takeNotifications() {
    QList<Notification> found;
    if (!handle_ || !handle_->conn)
        return found;
    // PQnotifies does not read the socket; it gives out what earlier calls took in, one at a time,
    // then null. The struct and its strings are one allocation, so the texts are copied before the
    // single freemem.
    while (PGnotify* n = handle_->pq->notifies(handle_->conn)) {
        found.append({QString::fromUtf8(n->relname), QString::fromUtf8(n->extra), n->be_pid});
        handle_->pq->freemem(n);
    }
    return found;
}

// Can be compared with the pid in a Notification to tell this connection's own NOTIFY from
// another's.
int Connection::serverPid() const {
    return handle_ && handle_->conn ? handle_->pq->backendPID(handle_->conn) : 0;
}

QString Connection::lastError() const {
    return handle_ && handle_->conn ? fromLibpq(handle_->pq->errorMessage(handle_->conn)) : QString();
}

com::Status checkServer(const QString& server) {
    // libpq would accept an empty string as one with no settings and fall back on its defaults, so
    // a blank setting is refused first.
    if (server.trimmed().isEmpty())
        return com::Error{errc::BadServerSetting, QStringLiteral("names no server")};
    const com::Result<const Pq*> library = libpq();
    if (!library)
        return library.error();
    const Pq* pq = *library;
    char* error = nullptr;
    // On failure the options are null and error holds a message that the caller must free; both
    // null means that memory ran out.
    PQconninfoOption* options = pq->conninfoParse(server.toUtf8().constData(), &error);
    if (options) {
        pq->conninfoFree(options);
        return {};
    }
    QString why = error ? fromLibpq(error) : QStringLiteral("out of memory");
    if (error)
        pq->freemem(error);
    // Decided by the setting, not by the message, so libpq's words are dropped even when they
    // quote nothing.
    if (mentionsPassword(server))
        why = QStringLiteral("libpq cannot read it");
    return com::Error{errc::BadServerSetting,
                      QStringLiteral("is not a libpq connection string or URI (%1)").arg(why)};
}

QString describeServer(const QString& server) {
    const com::Result<const Pq*> library = libpq();
    if (!library)
        return QStringLiteral("(no PostgreSQL client library to read the server setting)");
    const Pq* pq = *library;
    PQconninfoOption* options = pq->conninfoParse(server.toUtf8().constData(), nullptr);
    if (!options)
        return QStringLiteral("(unreadable server setting)");
    QStringList parts;
    // The array lists the options libpq knows, set or not, and ends at a null keyword. Those not
    // given have a null value and are skipped: "host=a password=b port=1" yields "host=a port=1".
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        // "password" and "sslpassword" (the client key's) alike.
        if (!o->val || std::string_view(o->keyword).find("password") != std::string_view::npos)
            continue;
        parts.append(QStringLiteral("%1=%2").arg(QString::fromUtf8(o->keyword), QString::fromUtf8(o->val)));
    }
    pq->conninfoFree(options);
    return parts.join(QLatin1Char(' '));
}

} // namespace platform::pgsql
