// Stands in for belvor-access-convert and misbehaves as BELVOR_FAKE_CONVERTER
// says, after writing the start of a store to the file it was given:
//   crash      dies by a signal
//   hang       never ends
//   nonsense   exits as if the Access file had a problem, saying nothing sensible
//   idle       exits as if it had written the store, having written nothing
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char* argv[]) {
    const char* mode = std::getenv("BELVOR_FAKE_CONVERTER");
    if (mode == nullptr || argc < 3)
        return 64;
    if (std::strcmp(mode, "idle") == 0)
        return 0;
    if (FILE* out = std::fopen(argv[2], "wb")) {
        std::fputs("SQLite format 3", out);
        std::fclose(out);
    }
    if (std::strcmp(mode, "crash") == 0)
        std::raise(SIGSEGV);
    if (std::strcmp(mode, "hang") == 0) {
        for (;;)
            pause();
    }
    std::puts("\x01\x02 nothing to see");
    return 2;
}
