#include "platform/access/JetReader.h"

// mdbtools.h includes glib inside its extern "C" block; glib's C++ parts must
// be seen first, outside it.
#include <glib.h>

#include <mdbtools.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform::access {
namespace {

using Handle = std::unique_ptr<MdbHandle, decltype([](MdbHandle* mdb) { mdb_close(mdb); })>;
using Table = std::unique_ptr<MdbTableDef, decltype([](MdbTableDef* table) { mdb_free_tabledef(table); })>;

JetRead problem(JetRead::Problem kind, std::string table = {}, std::string column = {}) {
    JetRead read;
    read.problem = kind;
    read.table = std::move(table);
    read.column = std::move(column);
    return read;
}

// libmdb hands out a table whose page map it could not read, and crashes
// on it when rows are fetched.
bool readable(const MdbTableDef* table) {
    return table != nullptr && table->usage_map != nullptr;
}

// Whether libmdb can list the tables: it reads the list, the table on page
// 2, without that check.
bool tableListReadable(MdbHandle* mdb) {
    MdbCatalogEntry list{};
    list.mdb = mdb;
    list.object_type = MDB_TABLE;
    list.table_pg = 2;
    Table table(mdb_read_table(&list));
    return readable(table.get());
}

// The 1-based position of the column named `name`, or 0. Access compares
// names without regard to case.
unsigned columnNumber(const MdbTableDef& table, const std::string& name) {
    if (table.columns == nullptr)
        return 0;
    for (unsigned i = 0; i < table.columns->len; ++i) {
        const auto* column = static_cast<const MdbColumn*>(table.columns->pdata[i]);
        if (g_ascii_strcasecmp(column->name, name.c_str()) == 0)
            return i + 1;
    }
    return 0;
}

// Reads every row of one table, or says what is wrong with it.
JetRead readTable(MdbHandle* mdb, const TableShape& wanted, TableRows& out) {
    std::string name = wanted.name;
    MdbCatalogEntry* entry = mdb_get_catalogentry_by_name(mdb, name.c_str());
    if (entry == nullptr || entry->object_type != MDB_TABLE)
        return problem(JetRead::Problem::MissingTable, name);
    // Listed, but its definition cannot be read: the file is damaged.
    Table table(mdb_read_table(entry));
    if (!readable(table.get()))
        return problem(JetRead::Problem::Unreadable, name);
    if (mdb_read_columns(table.get()) == nullptr)
        return problem(JetRead::Problem::Unreadable, name);

    // libmdb copies each value into its bound buffer, which must hold
    // bind_size bytes, and stores the length it copied.
    const std::size_t bindSize = mdb->bind_size;
    std::vector<std::vector<char>> buffers(static_cast<std::size_t>(wanted.columns),
                                           std::vector<char>(bindSize));
    for (int c = 0; c < wanted.columns; ++c) {
        const std::string column = std::to_string(c + 1);
        const unsigned number = columnNumber(*table, column);
        if (number == 0)
            return problem(JetRead::Problem::MissingColumn, name, column);
        mdb_bind_column(table.get(), static_cast<int>(number), buffers[static_cast<std::size_t>(c)].data(),
                        nullptr);
    }

    out.name = name;
    out.columns = wanted.columns;
    mdb_rewind_table(table.get());
    while (mdb_fetch_row(table.get())) {
        std::vector<std::string> row;
        row.reserve(buffers.size());
        for (const std::vector<char>& buffer : buffers)
            row.emplace_back(buffer.data(), strnlen(buffer.data(), buffer.size()));
        out.rows.push_back(std::move(row));
    }
    if (out.rows.empty())
        return problem(JetRead::Problem::NoRows, name);
    return {};
}

} // namespace

JetRead readTables(const unsigned char* data, std::size_t size, const StoreLayout& layout) {
    if (data == nullptr || size == 0)
        return problem(JetRead::Problem::Unreadable);
    // Read once, when the file is opened: the stores come from Arabic-speaking
    // schools, and Jet 3 keeps its text in the machine's 8-bit code page.
    setenv("MDB_JET3_CHARSET", "CP1256", 1);
    // Opened for reading only: libmdb's writing damages Jet 4 text.
    Handle mdb(mdb_open_buffer(const_cast<unsigned char*>(data), size, MDB_NOFLAGS));
    if (!mdb)
        return problem(JetRead::Problem::Unreadable);
    if (!tableListReadable(mdb.get()) || mdb_read_catalog(mdb.get(), MDB_TABLE) == nullptr)
        return problem(JetRead::Problem::Unreadable);

    JetRead read;
    for (const TableShape& wanted : layout) {
        TableRows rows;
        JetRead outcome = readTable(mdb.get(), wanted, rows);
        if (!outcome.ok())
            return outcome;
        read.tables.push_back(std::move(rows));
    }
    return read;
}

} // namespace platform::access
