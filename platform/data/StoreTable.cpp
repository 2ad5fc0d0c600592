/*
 * Reads and writes the rows of one SQLite table through a connection of its own, addressing each
 * row by its rowid. open() must succeed first: it records which file it found, connects, checks
 * the table and its columns, and loads the list of row ids that callers index by position. read()
 * and write() then take such an id, while fileState() compares the file now under the name with
 * the one recorded. Failures of these steps come back as a StoreStatus carrying the path, the
 * table and a detail.
 */
#include "platform/data/StoreTable.h"

#include "platform/kernel/Logging.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>

namespace platform::data {
namespace {

// Every store table is a connection of its own: two bindings, or two copies
// of the program, share the file and wait briefly for each other's writes;
// how briefly is the table's patience.
constexpr int kSqliteNotADatabase = SQLITE_NOTADB;

// Qt keeps connections in a registry by name, and adding one under a name in use replaces the
// earlier one. The counter gives each table its own name, and being atomic it does so across
// threads too.
QString nextConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("belvor-store-%1").arg(++counter);
}

// Opened as a URI with mode=rw: read-write, and never created. The path is
// percent-encoded, so no character in it can read as part of the URI.
QString uriFor(const QString& absolutePath) {
    // Slashes stay as they are, other reserved characters are encoded: /d/a?b.db becomes
    // file:/d/a%3Fb.db?mode=rw, where a bare question mark would have ended the file name.
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(absolutePath, "/")) +
           QStringLiteral("?mode=rw");
}

// SQLite may take a double-quoted name that matches no column for a string literal, so a SELECT of
// a vanished column would return the column's name as text. With both settings off, such a
// statement fails instead.
bool turnOffQuotedStrings(const QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* sqlite = *static_cast<sqlite3* const*>(handle.constData());
    if (!sqlite)
        return false;
    return sqlite3_db_config(sqlite, SQLITE_DBCONFIG_DQS_DML, 0, nullptr) == SQLITE_OK &&
           sqlite3_db_config(sqlite, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr) == SQLITE_OK;
}

// Prepares, binds and runs; the error is the one that stopped it, so a
// statement that fails to prepare is not reported as a binding mismatch.
QSqlError run(QSqlQuery& query, const QString& sql, const QVariantList& values = {}) {
    // Values fill the ? placeholders in list order. On success the returned error is a default
    // one, so callers test isValid().
    if (!query.prepare(sql))
        return query.lastError();
    for (const QVariant& v : values)
        query.addBindValue(v);
    return query.exec() ? QSqlError() : query.lastError();
}

// Device and inode of the file at `path`; false when there is none.
bool identify(const QString& path, quint64* device, quint64* inode) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    *device = info.st_dev;
    *inode = info.st_ino;
    return true;
}

// SQLite's extended result codes keep the primary code in their low byte: 261, a form of busy,
// gives 261 & 0xff = 5, SQLITE_BUSY. A code that is not a number gives 0, which matches none of
// the errors tested for.
int primaryCode(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : 0;
}

// Another connection holds the file (or the table) locked.
bool isBusy(const QSqlError& error) {
    const int code = primaryCode(error);
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

} // namespace

// Doubling the inner quotes keeps the name a single identifier: a"b becomes "a""b". Table and
// column names need this because placeholders can stand only for values.
QString quoteIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

StoreTable::StoreTable() : connectionName_(nextConnectionName()) {}

namespace {
// The false keeps this lookup from opening a closed connection as a side effect.
QSqlDatabase connection(const QString& name) {
    return QSqlDatabase::database(name, false);
}
} // namespace

StoreTable::~StoreTable() {
    close();
}

StoreStatus StoreTable::problem(Problem kind, const QString& detail) const {
    if (kind == Problem::None)
        return {};
    return {kind, path_, table_, detail};
}

StoreStatus StoreTable::open(const QString& path, const QString& table, const QStringList& columns) {
    // Any earlier connection goes first, since the name is reused. The path and table are set
    // before the first check, because problem() copies them into the status.
    close();
    path_ = QFileInfo(path).absoluteFilePath();
    table_ = table;
    columns_ = columns;
    if (!QFileInfo(path_).isFile() || !identify(path_, &device_, &inode_))
        return problem(Problem::FileMissing);

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
        db.setDatabaseName(uriFor(path_));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(patienceMs_));
        open_ = db.open();
        if (!open_) {
            // The file may have vanished since the check above, so it is looked for again to tell
            // a missing file from one that cannot be opened.
            const StoreStatus s = QFileInfo(path_).isFile()
                                      ? problem(Problem::CannotOpen, db.lastError().text())
                                      : problem(Problem::FileMissing);
            // removeDatabase() in close() needs every handle to the connection gone, so this one
            // is dropped first. The enclosing block does the same for the later calls of close().
            db = QSqlDatabase();
            close();
            return s;
        }
    }
    if (!turnOffQuotedStrings(connection(connectionName_))) {
        const StoreStatus s =
            problem(Problem::CannotOpen, QStringLiteral("the SQLite connection cannot be set up"));
        close();
        return s;
    }
    // The check comes before the first load, so that a missing table or column is reported as such
    // and not as a general SQL error. A table without rows also ends closed here, as reload() then
    // returns NoRows.
    StoreStatus s = checkTableAndColumns();
    if (s.ok())
        s = reload();
    if (!s.ok())
        close();
    qCDebug(log::data) << "opened" << path_ << table_ << s.detail;
    return s;
}

StoreStatus StoreTable::checkTableAndColumns() {
    // SQLite reads the file only now: this is where a file that is not a
    // database shows.
    QSqlQuery query(connection(connectionName_));
    QSqlError error =
        run(query,
            QStringLiteral("SELECT name FROM sqlite_schema WHERE type IN ('table', 'view') AND name = ? "
                           "COLLATE NOCASE"),
            {table_});
    if (error.isValid()) {
        if (isBusy(error))
            return problem(Problem::Busy, error.text());
        return primaryCode(error) == kSqliteNotADatabase ? problem(Problem::NotADatabase)
                                                         : problem(Problem::CannotOpen, error.text());
    }
    if (!query.next())
        return problem(Problem::TableMissing);

    QSqlQuery info(connection(connectionName_));
    error = run(info, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table_});
    if (error.isValid())
        return problem(isBusy(error) ? Problem::Busy : Problem::CannotOpen, error.text());
    QStringList present;
    while (info.next())
        present.append(info.value(0).toString().toLower());
    for (const QString& column : std::as_const(columns_)) {
        // SQLite matches column names without regard to case, hence lower case on both sides. The
        // first column not found is named in the detail.
        if (!present.contains(column.toLower()))
            return problem(Problem::ColumnMissing, column);
    }
    return {};
}

void StoreTable::close() {
    rows_.clear();
    open_ = false;
    if (QSqlDatabase::contains(connectionName_)) {
        connection(connectionName_).close();
        QSqlDatabase::removeDatabase(connectionName_);
    }
}

StoreStatus StoreTable::reload() {
    if (!open_)
        return problem(Problem::CannotOpen, QStringLiteral("not open"));
    QSqlQuery query(connection(connectionName_));
    const QSqlError error =
        run(query, QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(quoteIdentifier(table_)));
    // Returning before rows_ is assigned leaves the old list in place. DataControl::reread()
    // relies on this when the file is busy, and keeps its current row.
    if (error.isValid())
        return problem(isBusy(error) ? Problem::Busy : Problem::CannotOpen, error.text());
    QList<qint64> rows;
    while (query.next())
        rows.append(query.value(0).toLongLong());
    rows_ = rows;
    return rows_.isEmpty() ? problem(Problem::NoRows) : StoreStatus{};
}

// Looks at the name on disk, not at the connection, which stays with the file it opened. A copy
// moved over the name has another inode and counts as Replaced; a file rewritten in place keeps
// its inode and counts as Same.
FileState StoreTable::fileState() const {
    quint64 device = 0;
    quint64 inode = 0;
    if (!identify(path_, &device, &inode))
        return FileState::Gone;
    return device == device_ && inode == inode_ ? FileState::Same : FileState::Replaced;
}

StoreStatus StoreTable::read(qint64 row, QStringList* values) const {
    QStringList quoted;
    for (const QString& column : columns_)
        quoted.append(quoteIdentifier(column));
    QSqlQuery query(connection(connectionName_));
    const QSqlError error = run(query,
                                QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                    .arg(quoted.join(QLatin1String(", ")), quoteIdentifier(table_)),
                                {row});
    if (error.isValid())
        return problem(isBusy(error) ? Problem::Busy : Problem::CannotOpen, error.text());
    values->clear();
    if (!query.next())
        return problem(Problem::NoRows);
    // Values follow the order of columns_, which DataControl fills from its bindings and relies on
    // when it matches value i to field i. NULL reads as an empty text.
    for (int i = 0; i < columns_.size(); ++i)
        values->append(query.value(i).isNull() ? QString() : query.value(i).toString());
    return {};
}

// Every failure here is WriteFailed, a locked file included, with the cause in the detail only.
// DataControl keeps the change waiting whichever it was.
StoreStatus StoreTable::write(qint64 row, const QString& column, const QString& text) {
    if (!open_)
        return problem(Problem::WriteFailed, QStringLiteral("the store is not open"));
    QSqlQuery query(connection(connectionName_));
    // Text, never NULL: an emptied field is stored as empty text.
    const QString value = text.isNull() ? QString(QLatin1String("")) : text;
    const QSqlError error = run(query,
                                QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?")
                                    .arg(quoteIdentifier(table_), quoteIdentifier(column)),
                                {value, row});
    if (error.isValid()) {
        qCDebug(log::data) << "cannot write" << table_ << column << error.text();
        return problem(Problem::WriteFailed, error.text());
    }
    // An UPDATE that matches no row is no SQL error, so a row deleted by another program shows
    // only in this count. SQLite counts matched rows, so writing the same text again still gives
    // 1.
    if (query.numRowsAffected() != 1)
        return problem(Problem::WriteFailed, QStringLiteral("the row is no longer there"));
    return {};
}

// On a closed table the number is only kept, and the next open() passes it as the connection's
// busy timeout. On an open one it takes effect at once, which lets DataControl::writeWaiting()
// change it for one round of writes and put it back.
void StoreTable::setPatience(int milliseconds) {
    patienceMs_ = qMax(0, milliseconds);
    if (!open_)
        return;
    QSqlQuery query(connection(connectionName_));
    // A pragma takes no bound value; the number is our own.
    if (const QSqlError error = run(query, QStringLiteral("PRAGMA busy_timeout = %1").arg(patienceMs_));
        error.isValid())
        qCDebug(log::data) << "cannot set the patience" << error.text();
}

} // namespace platform::data
