#pragma once

#include <string>
#include <vector>

namespace platform::access {

// One table a store is to hold and how many columns it has; the columns are
// named "1" up to that count. The caller knows the tables; the reader and the
// writer only follow the layout they are given.
struct TableShape {
    std::string name;
    int columns = 0;
};
using StoreLayout = std::vector<TableShape>;

// The rows of one table as read, in stored order; each row holds one text per
// column, "1" first.
struct TableRows {
    std::string name;
    int columns = 0;
    std::vector<std::vector<std::string>> rows;
};

} // namespace platform::access
