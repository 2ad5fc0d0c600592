// belvor-access-convert ACCESS_FILE NEW_STORE
//
// Reads the schedule tables of an Access file and writes them as a SQLite
// schedule store to NEW_STORE (a new or empty file). The program runs this in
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
#include <vector>

using namespace platform::access;

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fputs("usage: belvor-access-convert ACCESS_FILE NEW_STORE\n", stderr);
        return convert::kUsage;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
    const JetRead read = in.bad() ? JetRead{JetRead::Problem::Unreadable, {}, {}, {}}
                                  : readScheduleTables(bytes.data(), bytes.size());
    if (!read.ok()) {
        std::fputs(convert::problemLine(read).c_str(), stdout);
        return convert::kProblem;
    }
    const std::string error = writeScheduleStore(argv[2], read.tables);
    if (!error.empty()) {
        std::fputs(convert::writeErrorLine(error).c_str(), stdout);
        return convert::kWriteFailed;
    }
    return convert::kWritten;
}
