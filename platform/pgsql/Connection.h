#pragma once

#include "platform/com/Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace platform::pgsql {

// How the client fails, each with libpq's or the server's words.
namespace errc {
inline constexpr int NoClientLibrary = 1001;  // libpq is not installed, or lacks a function
inline constexpr int BadServerSetting = 1002; // libpq cannot read the server setting
inline constexpr int CannotConnect = 1003;    // the server did not take the connection
inline constexpr int NotConnected = 1004;     // a statement on a connection that is not open
inline constexpr int ConnectionLost = 1005;   // the connection went during the statement
inline constexpr int StatementFailed = 1006;  // the server refused the statement
inline constexpr int NoRight = 1007;          // ... because the role lacks the right (SQLSTATE 42501)
} // namespace errc

// A statement's rows, each row's values as text; a NULL is an empty string.
using Rows = QList<QStringList>;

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
    // where libpq keeps them. An open connection, or NoClientLibrary or
    // CannotConnect with words that never repeat the password.
    static com::Result<Connection> open(const QString& server);

    bool isOpen() const;
    void close();

    // The statement's rows, or what the server or the connection said
    // (NotConnected, ConnectionLost, StatementFailed, NoRight).
    com::Result<Rows> exec(const QString& sql, const QStringList& params = {});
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

// Success when libpq can read `server`; else NoClientLibrary or
// BadServerSetting, in words that never repeat a password.
com::Status checkServer(const QString& server);
// `server` for messages: its settings with any password left out.
QString describeServer(const QString& server);

} // namespace platform::pgsql
