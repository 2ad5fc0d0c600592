// Builds the shipped store: its tables as the bells lay them out, filled by
// the rows of its SQL recipe:
//   make_store RECIPE.sql OUTPUT
// The output is written beside its final place and renamed over it, so a
// half-made store never stands under the real name.
#include "app/bells/StoreLayout.h"
#include "platform/access/SqliteWriter.h"

#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_store RECIPE.sql OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "make_store: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream recipe;
    recipe << in.rdbuf();
    const std::string output = argv[2];
    const std::string partial = output + ".partial";
    std::remove(partial.c_str());

    std::vector<platform::access::TableRows> tables;
    for (const platform::access::TableShape& table : belvor::bells::storeLayout())
        tables.push_back({table.name, table.columns, {}});
    if (const std::string error = platform::access::writeStore(partial, tables); !error.empty()) {
        std::cerr << "make_store: " << error << "\n";
        std::remove(partial.c_str());
        return 1;
    }

    sqlite3* db = nullptr;
    if (sqlite3_open(partial.c_str(), &db) != SQLITE_OK) {
        std::cerr << "make_store: " << sqlite3_errmsg(db) << "\n";
        sqlite3_close(db);
        return 1;
    }
    char* error = nullptr;
    const std::string script = "BEGIN;\n" + recipe.str() + "\nCOMMIT;\n";
    const int rc = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::cerr << "make_store: " << (error ? error : "failed") << "\n";
        sqlite3_free(error);
        sqlite3_close(db);
        std::remove(partial.c_str());
        return 1;
    }
    sqlite3_close(db);
    if (std::rename(partial.c_str(), output.c_str()) != 0) {
        std::cerr << "make_store: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}
