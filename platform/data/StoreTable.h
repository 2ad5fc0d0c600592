#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace platform::data {

// What can be wrong with a store, its table or a write to it.
enum class Problem {
    None,
    FileMissing,
    NotADatabase,
    TableMissing,
    ColumnMissing,
    NoRows,
    CannotOpen,
    Busy,       // another program holds the file locked; it is worth asking again
    WriteFailed // the text is not in the store (yet): the control writes it again
};

// The file under the store's name, against the one that was opened.
enum class FileState {
    Same,     // still the file that was opened
    Replaced, // another file stands under the name now (a restored copy)
    Gone      // nothing stands under the name
};

// How a store, its table or a write to it stands: a problem code and the
// facts that go with it. The caller words what the user reads.
struct StoreStatus {
    Problem problem = Problem::None;
    QString path; // the store file, absolute
    QString table;
    QString detail; // ColumnMissing: the column; CannotOpen, Busy, WriteFailed: the system's words

    bool ok() const { return problem == Problem::None; }
};

// One table of a SQLite store file, opened shared and read-write. The file, a
// table or a row is never created: a store that is not there, or not as
// expected, is reported and left exactly as it was. Names are always quoted
// as identifiers and values always bound, and the double-quoted-string
// fallback is off, so a column named "11" that does not exist is an error
// rather than the text '11'. Rows are addressed by their row id, in stored
// order. A file that another program holds locked is waited for only a few
// milliseconds (patience()), so that no keystroke waits on it: the caller
// asks again later.
class StoreTable {
public:
    StoreTable();
    ~StoreTable();
    StoreTable(const StoreTable&) = delete;
    StoreTable& operator=(const StoreTable&) = delete;

    StoreStatus open(const QString& path, const QString& table, const QStringList& columns);
    void close();
    bool isOpen() const { return open_; }

    // Row ids in stored order, as last read.
    const QList<qint64>& rows() const { return rows_; }
    // Re-reads the row ids.
    StoreStatus reload();
    // Compares the file under the name with the one opened, by device and
    // inode: the open connection goes on reading and writing the file it
    // opened, even once that file is renamed over or deleted.
    FileState fileState() const;
    // What to say when the file has gone from under its name.
    StoreStatus fileGone() const { return problem(Problem::FileMissing); }
    // The texts of the columns given to open(), in that order; a NULL is empty.
    StoreStatus read(qint64 row, QStringList* values) const;
    StoreStatus write(qint64 row, const QString& column, const QString& text);

    // How long a statement waits for a file that another program holds
    // locked before it gives up with Problem::Busy (or WriteFailed for a
    // write), in milliseconds. Applies from the next statement on, also to a
    // connection already open.
    void setPatience(int milliseconds);
    int patience() const { return patienceMs_; }
    static constexpr int kShortPatienceMs = 5;

    // The name of its Qt SQL connection, for tests that look at it directly.
    QString connectionName() const { return connectionName_; }

private:
    StoreStatus problem(Problem problem, const QString& detail = {}) const;
    StoreStatus checkTableAndColumns();

    QString connectionName_;
    bool open_ = false;
    QString path_;
    // The opened file's identity.
    quint64 device_ = 0;
    quint64 inode_ = 0;
    QString table_;
    QStringList columns_;
    QList<qint64> rows_;
    int patienceMs_ = kShortPatienceMs;
};

// A name written so that SQLite reads it as an identifier, whatever it holds.
QString quoteIdentifier(const QString& name);

} // namespace platform::data
