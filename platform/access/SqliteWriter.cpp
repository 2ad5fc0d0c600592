/*
 * Builds the SQL for each table from its name and column count, then runs it on one connection
 * inside a single transaction. Each table is created and filled before the next one starts. The
 * first failure rolls everything back and its message becomes the return value, while an empty
 * text means the commit went through.
 */
#include "platform/access/SqliteWriter.h"

#include <sqlite3.h>

#include <memory>

namespace platform::access {
namespace {

using Database = std::unique_ptr<sqlite3, decltype([](sqlite3* db) { sqlite3_close(db); })>;
using Statement =
    std::unique_ptr<sqlite3_stmt, decltype([](sqlite3_stmt* statement) { sqlite3_finalize(statement); })>;

// Makes an SQL identifier, doubling any quote inside it: a"b becomes "a""b". Column names need
// this too, since a bare 1 would be read as a number.
std::string quoted(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + '"';
}

std::string createStatement(const TableRows& table) {
    std::string sql = "CREATE TABLE " + quoted(table.name) + " (";
    for (int c = 1; c <= table.columns; ++c)
        sql += (c > 1 ? ", " : "") + quoted(std::to_string(c)) + " TEXT";
    return sql + ")";
}

// Three columns give "(?, ?, ?)". No columns are named, so the values follow the order in which
// createStatement declared them.
std::string insertStatement(const TableRows& table) {
    std::string sql = "INSERT INTO " + quoted(table.name) + " VALUES (";
    for (int c = 1; c <= table.columns; ++c)
        sql += c > 1 ? ", ?" : "?";
    return sql + ")";
}

class Writer {
public:
    explicit Writer(sqlite3* db) : db_(db) {}

    bool exec(const std::string& sql) {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    bool insertRows(const TableRows& table) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_, insertStatement(table).c_str(), -1, &raw, nullptr) != SQLITE_OK)
            return false;
        // Owns the statement from here, so every return finalizes it, and it is gone before
        // writeStore commits or rolls back.
        Statement insert(raw);
        for (const std::vector<std::string>& row : table.rows) {
            // A statement that has been stepped must be reset before it takes new values; on the
            // first row this changes nothing.
            sqlite3_reset(insert.get());
            for (int c = 0; c < table.columns; ++c) {
                const std::string& text = row.at(static_cast<std::size_t>(c));
                // Parameters count from 1, hence c + 1. An empty string still passes a non-null
                // pointer, so it is stored as empty text and not as NULL.
                if (sqlite3_bind_text(insert.get(), c + 1, text.data(), static_cast<int>(text.size()),
                                      SQLITE_TRANSIENT) != SQLITE_OK)
                    return false;
            }
            if (sqlite3_step(insert.get()) != SQLITE_DONE)
                return false;
        }
        return true;
    }

    std::string error() const { return sqlite3_errmsg(db_); }

private:
    // Borrowed: writeStore's Database closes it.
    sqlite3* db_;
};

} // namespace

std::string writeStore(const std::string& path, const std::vector<TableRows>& tables) {
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Takes ownership before the result is checked, because SQLite usually hands back a handle
    // even when opening fails, and that handle must be closed too.
    Database db(raw);
    if (opened != SQLITE_OK)
        return db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(opened);

    Writer writer(db.get());
    // The file is new and thrown away whole if anything fails, so the
    // rollback journal can stay in memory and leave no file of its own behind.
    if (!writer.exec("PRAGMA journal_mode = MEMORY") || !writer.exec("BEGIN"))
        return writer.error();
    for (const TableRows& table : tables) {
        if (!writer.exec(createStatement(table)) || !writer.insertRows(table)) {
            // Copied before the rollback, which would replace the connection's last message with
            // its own.
            std::string error = writer.error();
            writer.exec("ROLLBACK");
            return error;
        }
    }
    if (!writer.exec("COMMIT")) {
        std::string error = writer.error();
        writer.exec("ROLLBACK");
        return error;
    }
    return {};
}

} // namespace platform::access
