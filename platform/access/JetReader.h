#pragma once

#include "platform/access/TableLayout.h"

#include <cstddef>
#include <string>
#include <vector>

namespace platform::access {

// What reading the tables of a layout out of an Access (Jet 3 or Jet 4) file
// gave: every row of every table, or the first problem met.
struct JetRead {
    enum class Problem {
        None,
        Unreadable,    // not a database the reader can open, or its table list is damaged
        MissingTable,  // `table` is not there
        MissingColumn, // `table` has no column `column`
        NoRows,        // `table` holds no row
    };
    Problem problem = Problem::None;
    std::string table;
    std::string column;
    std::vector<TableRows> tables; // in the layout's order, when there is no problem

    bool ok() const { return problem == Problem::None; }
};

// Reads the tables of `layout` from the bytes of an Access file through libmdb.
// Only reads: the bytes are never written. Texts come out as UTF-8 exactly as
// stored; NULL and empty both come out as empty text. Jet 3 text is taken as
// the Arabic code page (CP1256). Damaged input may still make libmdb misbehave,
// so callers run this in a process of its own.
JetRead readTables(const unsigned char* data, std::size_t size, const StoreLayout& layout);

} // namespace platform::access
