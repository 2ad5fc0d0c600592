// belvor-access-convert ACCESS_FILE NEW_STORE TABLE:COLUMNS...
//
// Reads the tables named (each with its columns "1" to COLUMNS) from an Access
// file and writes them as a SQLite store to NEW_STORE (a new or empty file). The program runs this in
// a process of its own, so that a damaged Access file that trips up libmdb can
// never take the program down with it. The Access file is only ever read.
//
// Exit status 0: written. 2: the Access file has a problem, told on standard
// output as one line "<problem>\t<table>\t<column>". 3: NEW_STORE could not be
// written, told as "write\t<message>". 64: wrong arguments.
#include "platform/access/ConvertProtocol.h"
#include "platform/access/JetReader.h"
#include "platform/access/SqliteWriter.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace platform::access;

int main(int argc, char* argv[]) {
    StoreLayout layout;
    bool usage = argc < 4;
    for (int i = 3; i < argc && !usage; ++i) {
        auto table = convert::parseLayoutArgument(argv[i]);
        usage = !table;
        if (table)
            layout.push_back(std::move(*table));
    }
    if (usage) {
        std::fputs("usage: belvor-access-convert ACCESS_FILE NEW_STORE TABLE:COLUMNS...\n", stderr);
        return convert::kUsage;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
    const JetRead read = in.bad() ? JetRead{JetRead::Problem::Unreadable, {}, {}, {}}
                                  : readTables(bytes.data(), bytes.size(), layout);
    if (!read.ok()) {
        std::fputs(convert::problemLine(read).c_str(), stdout);
        return convert::kProblem;
    }
    const std::string error = writeStore(argv[2], read.tables);
    if (!error.empty()) {
        std::fputs(convert::writeErrorLine(error).c_str(), stdout);
        return convert::kWriteFailed;
    }
    return convert::kWritten;
}
