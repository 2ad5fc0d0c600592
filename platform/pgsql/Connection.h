#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace platform::pgsql {

// The outcome of one statement: its rows, or what the server or the
// connection said. Nothing is thrown.
struct Outcome {
    // Empty when the statement ran.
    QString error;
    // The server's five-character SQLSTATE ("42501": no right), when it gave one.
    QString sqlState;
    // Each row's values as text; a NULL is an empty string.
    QList<QStringList> rows;

    bool ok() const { return error.isEmpty(); }
};

// A message the server passed on from NOTIFY.
struct Notification {
    QString channel;
    QString payload;
    // The server process of the connection that sent it.
    int senderPid = 0;
};

// One connection to a PostgreSQL server. Connecting and every statement
// block until the server answers: use them off the user-interface thread
// (or in a command-line tool). Statements take their values as parameters
// only; names go through identifier(). Move-only; closes itself.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;

    // `server` as libpq's own tools take it: "key=value ..." (service=name
    // reaches pg_service.conf), or a postgresql:// URI. Passwords come from
    // where libpq keeps them. On failure the connection is not open and
    // `error` says why, without the password.
    static Connection open(const QString& server, QString* error);

    bool isOpen() const;
    void close();

    Outcome exec(const QString& sql, const QStringList& params = {});
    // `name` quoted as an identifier by the server's own rules.
    QString identifier(const QString& name) const;

    // For watching the connection with an event loop.
    int socket() const;
    // Takes in what the server sent; false when the connection is lost.
    bool readInput();
    QList<Notification> takeNotifications();
    // This connection's server process, to know its own notifications.
    int serverPid() const;
    // What libpq said last about the connection.
    QString lastError() const;

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
};

// An empty string when libpq can read `server`; else why not, in words that
// never repeat a password.
QString checkServer(const QString& server);
// `server` for messages: its settings with any password left out.
QString describeServer(const QString& server);

} // namespace platform::pgsql
