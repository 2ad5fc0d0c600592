#pragma once

#include "app/bells/BellTable.h"
#include "app/journal/SchoolReport.h"
#include "platform/com/Result.h"
#include "platform/pgsql/Connection.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace belvor::store {

// How the shared store fails in its own ways; the rest are the server's
// (platform::pgsql::errc), passed on with words in front.
namespace errc {
inline constexpr int BadLayout = 2001; // the server's tables are not as this program keeps them
inline constexpr int NotATime = 2002;  // a value too long to be a bell time
inline constexpr int BadStore = 2003;  // the computer's store file cannot be read
} // namespace errc

// The channel every copy listens on; a notification's payload names the
// table and column that changed ("db_5_minot 3").
inline constexpr std::u16string_view kChannel = u"belvor_store";
// When each bell was last edited and by which computer; "later wins" reads it.
inline constexpr std::u16string_view kEditsTable = u"belvor_edits";
// What the school's computers record there: every sounding, and once a
// minute that each is alive and which bells it has armed. Bell computers
// only add rows to them.
inline constexpr std::u16string_view kSoundingsTable = u"belvor_soundings";
inline constexpr std::u16string_view kAliveTable = u"belvor_alive";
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
    // Whether the value can be taken: errc::NotATime when it cannot.
    platform::com::Status status;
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
    // Failed: why.
    platform::com::Error error;
};

// The two timetables on a PostgreSQL server: the bell table's tables with
// their digit columns, one row each, text values, and the table of edit
// times. Every call blocks on the server: keep it off the user-interface
// thread. Errors are values, their words for a school's administrator: a
// number from errc, or the server's from platform::pgsql::errc.
class ServerStore {
public:
    explicit ServerStore(platform::pgsql::Connection& connection) : c_(connection) {}

    // Success when the server holds the tables as this program expects them;
    // else errc::BadLayout saying what differs, or why they cannot be read.
    platform::com::Status checkLayout();
    // Creates what checkLayout expects, in one transaction. Says what
    // stopped it: no right to create (pgsql::errc::NoRight), or tables of
    // another shape (BadLayout).
    platform::com::Status create();
    // Every bell's time.
    platform::com::Result<QList<Cell>> readAll();
    platform::com::Result<Cell> read(int bell);
    // Writes the edit unless the server holds a later one, and tells the
    // other copies.
    PushOutcome push(const Edit& edit);
    // Starts listening on the channel.
    platform::com::Status listen();

    // Creates the school's record tables where they are missing, in one
    // transaction (create() does too); true when it made them. Says what
    // stopped it as create() does.
    platform::com::Result<bool> createRecord();
    // Adds one sounding of this computer, or an alive mark with the bells
    // it has armed (armedText()); the server's error when it refuses
    // (a table missing, no right: pgsql::errc::StatementFailed, NoRight).
    platform::com::Status record(const SchoolSounding& sounding);
    platform::com::Status markAlive(const QString& computer, const QDateTime& at, const QString& armed);
    // Every computer's soundings and alive marks of `days` days from `from`,
    // the marks as runs with the same armed bells.
    platform::com::Result<SchoolRecord> readSchool(const QDate& from, int days);
    // Gives `role` what a bell computer needs: to read and edit the
    // timetables, to read the school's record and add to it, nothing more.
    platform::com::Status grant(const QString& role);

    // The bell a notification's payload names, or 0.
    static int bellOfPayload(const QString& payload);
    static QString payloadOf(int bell);

private:
    QString quotedTable(Timetable timetable) const;
    void rollBack();

    platform::pgsql::Connection& c_;
};

// The bell's table and column as the server names them.
QString tableOf(const Bell& bell);

} // namespace belvor::store
