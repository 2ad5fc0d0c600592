#pragma once

#include "platform/access/TableLayout.h"

#include <string>
#include <vector>

namespace platform::access {

// Writes `tables` into the SQLite database at `path` (a new or empty file, or
// ":memory:") in one transaction: each table with its columns "1" to N as
// TEXT, and its rows in the order given. Returns an empty text on success,
// otherwise SQLite's own description of what failed; nothing is committed
// then.
std::string writeStore(const std::string& path, const std::vector<TableRows>& tables);

} // namespace platform::access
