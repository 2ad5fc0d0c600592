// Preloaded (LD_PRELOAD) into the real program by the clock dialog's journey:
// takes the place of clock_settime, writes every call down to the file that
// BELVOR_CLOCK_RECORD names ("clock seconds nanoseconds" a line) and refuses
// it, so that the program goes all the way to the kernel's clock without
// changing the clock of the machine the test runs on.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" {

// The journey looks for this library in the program's memory map before it
// lets the program set the clock.
__attribute__((visibility("default"))) int clock_settime(clockid_t clock, const timespec* at) noexcept {
    if (const char* path = std::getenv("BELVOR_CLOCK_RECORD")) {
        if (std::FILE* file = std::fopen(path, "a")) {
            std::fprintf(file, "%d %lld %ld\n", static_cast<int>(clock), static_cast<long long>(at->tv_sec),
                         static_cast<long>(at->tv_nsec));
            std::fclose(file);
        }
    }
    errno = EPERM;
    return -1;
}
}
