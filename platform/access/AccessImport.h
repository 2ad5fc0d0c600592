#pragma once

#include "platform/access/TableLayout.h"

#include <QString>

namespace platform::access {

// What importIfAccess() did, as codes and the names and system texts that go
// with them; the caller words what the user reads.
struct ImportOutcome {
    enum Kind {
        NotAccess, // nothing was done: missing, SQLite already, or something else
        Imported,  // the store is SQLite now; the Access file is kept as backupPath
        Failed,    // the Access file could not be carried over; see problem
    };
    // Why an import failed.
    enum class Problem {
        None,
        CannotCreate,  // no new file could be made beside the store (detail)
        NoConverter,   // the helper is not beside the program
        CannotStart,   // the helper would not start
        Unreadable,    // the Access file is damaged or incomplete, or the helper failed on it
        MissingTable,  // the file lacks `table`
        MissingColumn, // `table` lacks `column`
        NoRows,        // `table` holds no row
        CannotWrite,   // the new store could not be written (detail)
        CannotRename,  // the Access file could not be renamed to its backup (detail)
        CannotPlace,   // the new store could not take the store's name (detail); when
                       // backupPath is set, the Access file could not be put back either
    };
    Kind kind = NotAccess;
    Problem problem = Problem::None;
    QString table;
    QString column;
    QString detail;     // the system's own words for what failed
    QString backupPath; // where the Access file now is (Imported, and a failed CannotPlace)
};

// Carries a store kept in Access format (Jet 3 or Jet 4) over to SQLite, in
// place. Call it once before the store is opened. When the file at storePath
// begins with the Jet signature, the tables of `layout` are read, every row
// with the texts exactly as stored, and written to a new SQLite store beside it
// in one transaction; then the Access file is renamed to
// "<name>.access-backup" (or "-2", "-3", ... when that is taken, never
// replacing a file) and the new store takes its name. Any other file, or none,
// is left alone; so a second call does nothing.
//
// The Access file is read by belvor-access-convert, a helper beside the
// program, in a process of its own: a damaged file can make the reader crash
// or hang, and must not take the program with it. The Access file is never
// opened for writing; on failure it stays byte for byte as it was and no
// temporary file is left behind. Blocks for as long as the reading takes
// (milliseconds for a school's store, at most kConvertTimeoutMs).
ImportOutcome importIfAccess(const QString& storePath, const StoreLayout& layout);

inline constexpr int kConvertTimeoutMs = 15000;

// The program that reads an Access file, and how long it may take.
struct Converter {
    QString program;
    int timeoutMs = kConvertTimeoutMs;
};

// Seam: importIfAccess runs `replacement` in place of the helper beside the
// program; nullptr puts the helper back. The caller keeps ownership.
void setConverter(const Converter* replacement);

// The file name of the helper, looked for beside the program.
inline constexpr char kConverterName[] = "belvor-access-convert";

} // namespace platform::access
