#pragma once

#include "app/bells/BellTable.h"
#include "platform/pgsql/Connection.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace belvor::store {

// The channel every copy listens on; a notification's payload names the
// table and column that changed ("db_5_minot 3").
inline constexpr std::u16string_view kChannel = u"belvor_store";
// When each bell was last edited and by which computer; "later wins" reads it.
inline constexpr std::u16string_view kEditsTable = u"belvor_edits";
// A bell time is five characters; a value past this is not one, whatever
// put it there, and is never copied into a computer's store.
inline constexpr int kMaxTimeLength = 64;

// A bell's time as one computer set it.
struct Edit {
    int bell = 0;
    QString value;
    // UTC, to the millisecond.
    QDateTime at;
    QString by;
    // The edit time of the server's value this computer last saw; invalid
    // when it saw none. A server value edited since is a conflicting edit.
    QDateTime base;
};

// A bell's time as the server holds it; `at` is invalid for a time nobody
// has edited through the server.
struct Cell {
    int bell = 0;
    QString value;
    QDateTime at;
    QString by;
    // Why the value cannot be taken; empty when it can.
    QString problem;
};

// How a push of an edit ended.
struct PushOutcome {
    enum Kind { Won, Lost, Failed };
    Kind kind = Failed;
    // What the server holds after it: the edit itself, or the later one
    // that it lost to.
    Cell server;
    // Won over an edit made elsewhere that this computer had not seen: that
    // edit, now replaced. Its bell is 0 when there was none.
    Cell overwritten;
    QString error;
};

// The two timetables on a PostgreSQL server: the bell table's tables with
// their digit columns, one row each, text values, and the table of edit
// times. Every call blocks on the server: keep it off the user-interface
// thread. Errors are values, in words for a school's administrator.
class ServerStore {
public:
    explicit ServerStore(platform::pgsql::Connection& connection) : c_(connection) {}

    // Empty when the server holds the tables as this program expects them;
    // else what differs.
    QString checkLayout();
    // Creates what checkLayout expects, in one transaction. Says what
    // stopped it: no right to create, or tables of another shape.
    QString create();
    // Every bell's time, or nothing with `error` set.
    std::optional<QList<Cell>> readAll(QString* error);
    std::optional<Cell> read(int bell, QString* error);
    // Writes the edit unless the server holds a later one, and tells the
    // other copies.
    PushOutcome push(const Edit& edit);
    // Starts listening on the channel.
    QString listen();

    // The bell a notification's payload names, or 0.
    static int bellOfPayload(const QString& payload);
    static QString payloadOf(int bell);

private:
    QString quotedTable(Timetable timetable) const;

    platform::pgsql::Connection& c_;
};

// The bell's table and column as the server names them.
QString tableOf(const Bell& bell);

} // namespace belvor::store
